#include "app/screens/UIVersionText.h"

#include "engine/core/SystemInfo.h"
#include "engine/ui/Text.h"

namespace app {

std::string UIVersionText::label() {
    return "VERSION " + engine::SystemInfo::appVersion();
}

void UIVersionText::awake() {
    if (versionText == nullptr) {
        versionText = getComponent<engine::ui::Text>();
    }
    if (versionText != nullptr) {
        versionText->text = label();
    }
}

void UIVersionText::remapReferences(const engine::CloneMap& map) {
    map.remap(versionText);
}

} // namespace app
