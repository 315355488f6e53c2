#include "app/screens/CloseIfSlidedLeftMenu.h"

#include "app/screens/UISideMenu.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace app {

void CloseIfSlidedLeftMenu::awake() {
    rect = getComponent<engine::ui::ScrollRect>();
    sm = getComponentInParent<UISideMenu>();
}

void CloseIfSlidedLeftMenu::update() {
    if (rect == nullptr || rect->content == nullptr || sm == nullptr) {
        return;
    }
    if (rect->content->anchoredPosition().x < -SWIPE_DISTANCE) {
        sm->CloseSideMenu(false);
    }
}

void CloseIfSlidedLeftMenu::remapReferences(const engine::CloneMap& map) {
    map.remap(rect);
    map.remap(sm);
}

} // namespace app
