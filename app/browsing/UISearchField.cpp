#include "app/browsing/UISearchField.h"

#include "app/browsing/UIProductModalView.h"
#include "app/shared/ColorReferences.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"

namespace app {

void UISearchField::awake() {
    inf = getComponent<engine::ui::InputField>();
    if (dropdown != nullptr) {
        dropdown->setActive(false);
    }
    if (inf != nullptr) {
        mSelect = inf->OnSelect.connect([this] { Selected(); });
        mDeselect = inf->OnDeselect.connect([this] { Deselected(); });
    }
}

void UISearchField::Selected() {
    if (searchBorder != nullptr) {
        // The palette's primary colour (a partner's after a login), once the palette has one.
        engine::Color primary = ColorReferences::primaryColor.color;
        searchBorder->color = useColorReference && primary.a > 0.0f ? primary : focusedColor;
    }
    if (isFocused && inf != nullptr) {
        SetDropDown(!inf->text().empty());
    }
}

void UISearchField::Deselected() {
    if (searchBorder != nullptr) {
        searchBorder->color = baseColor;
    }
    if (!isFocused) {
        SetDropDown(false);
    }
}

void UISearchField::SetDropDown(bool active) {
    if (dropdown != nullptr && dropdown->activeSelf() != active) {
        dropdown->setActive(active);
    }
}

bool UISearchField::pressedOutsideDropdown() const {
    auto* ui = app().find<engine::ui::UISystem>();
    if (ui == nullptr) {
        return false;
    }
    engine::Vec2 screen{static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height())};
    auto outside = [&](engine::Vec2 at) {
        engine::Node* hit = ui->events().raycast(at, screen);
        return hit == nullptr || (hit != dropdown && !hit->isChildOf(dropdown));
    };
    if (engine::Input::getMouseButtonDown(0) && outside(engine::Input::mousePosition())) {
        return true;
    }
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch& t = engine::Input::touch(i);
        if (t.phase == engine::TouchPhase::Began && outside(t.position)) {
            return true;
        }
    }
    return false;
}

void UISearchField::lateUpdate() {
    if (dropdown == nullptr || !dropdown->activeSelf() || (inf != nullptr && inf->isFocused())) {
        return;
    }
    if (pressedOutsideDropdown()) {
        SetDropDown(false);
    }
}

void UISearchField::remapReferences(const engine::CloneMap& map) {
    map.remap(dropdown);
    map.remap(inf);
    map.remap(modalView);
    map.remap(searchBorder);
}

} // namespace app
