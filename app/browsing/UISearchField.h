#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
namespace ui {
class Image;
class InputField;
} // namespace ui
} // namespace engine

namespace app {

class UIProductModalView;

// The search box's focus and its drop-down: the border takes the accent while the box has the focus, and
// the drop-down shows the matching names while there is something to search for. With isFocused the
// drop-down outlives the focus, so that a tap on one of its rows reaches the row; a press anywhere else
// then closes it.
class UISearchField : public engine::Behaviour<UISearchField> {
public:
    engine::Node* dropdown = nullptr;
    bool useColorReference = true;
    bool isFocused = true;
    engine::ui::InputField* inf = nullptr;
    UIProductModalView* modalView = nullptr;
    engine::ui::Image* searchBorder = nullptr;
    engine::Color baseColor{0.0f, 0.0f, 0.0f, 0.2f};
    engine::Color focusedColor{0.0f, 0.68f, 0.94f, 1.0f};

    void Selected();
    void Deselected();
    void SetDropDown(bool active);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void lateUpdate() override;
    // A pointer went down in this frame outside the drop-down.
    [[nodiscard]] bool pressedOutsideDropdown() const;

    engine::ScopedConnection mSelect;
    engine::ScopedConnection mDeselect;
};

} // namespace app
