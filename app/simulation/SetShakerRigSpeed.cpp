/*
 * Turns a sea-state value into the rig's speed and a caption.
 */
#include "app/simulation/SetShakerRigSpeed.h"

#include "app/simulation/ShakerRig.h"
#include "engine/ui/Text.h"

namespace app {

void SetShakerRigSpeed::remapReferences(const engine::CloneMap& map) {
    map.remap(text);
}

void SetShakerRigSpeed::SetSpeed(float speed) {
    if (ShakerRig* rig = ShakerRig::Instance) {
        // 0 gives 7, 1 gives 10 and 2 gives 13.
        rig->speed = 3.0f * speed + 7.0f;
    }
    // Exactly 1 counts as medium, exactly 2 as heavy.
    mCaption = speed < 1.0f ? lightText : (speed < 2.0f ? mediumText : heavyText);
    if (text != nullptr) {
        text->text = mCaption;
    }
}

} // namespace app
