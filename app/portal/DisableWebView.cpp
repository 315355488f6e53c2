#include "app/portal/DisableWebView.h"

#include "app/shared/DeviceInfo.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

void lock(engine::ui::Button* button, const engine::Color& colour, const std::string& text) {
    if (button == nullptr) {
        return;
    }
    button->setInteractable(false);
    if (auto* label = button->node().getComponentInChildren<engine::ui::Text>(true)) {
        label->color = colour;
        label->text = text;
    }
}

} // namespace

void DisableWebView::start() {
    if (!disableForWindowsDevices || DeviceInfo::Os != OS::Windows) {
        return;
    }
    lock(catalogueButton, lightGray, catalogueError);
    lock(catalogueSideButton, lightGray, catalogueError);
    lock(productDetailsBtn, lightGray, prdDetailsError);
}

void DisableWebView::remapReferences(const engine::CloneMap& map) {
    map.remap(catalogueButton);
    map.remap(catalogueSideButton);
    map.remap(productDetailsBtn);
}

} // namespace app
