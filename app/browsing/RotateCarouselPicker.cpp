#include "app/browsing/RotateCarouselPicker.h"

#include "app/browsing/CarouselPicker.h"

namespace app {

void RotateCarouselPicker::Rotate() {
    if (picker != nullptr) {
        picker->ChangeRotationIndex(rotateValue);
    }
}

void RotateCarouselPicker::remapReferences(const engine::CloneMap& map) {
    map.remap(picker);
}

} // namespace app
