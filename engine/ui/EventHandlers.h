#pragma once

// The pointer event record and the handler interfaces a UI component implements to receive pointer, drag,
// scroll, focus and text events from the EventSystem. Tiny interfaces, kept together on purpose.

#include "engine/core/Math.h"

#include <string>

namespace engine {
class Node;
}

namespace engine::ui {

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
    int pointerId = -1; // the mouse's buttons: -1 left, -2 right, -3 middle; touches: finger id
    PointerButton button = PointerButton::Left;
    Vec2 position{0.0f};
    Vec2 delta{0.0f}; // movement since the previous event of this pointer, pixels
    Vec2 pressPosition{0.0f};
    Vec2 scrollDelta{0.0f};
    Node* pointerEnter = nullptr;    // the hit object under the pointer
    Node* rawPointerPress = nullptr; // the hit object when pressed
    Node* pointerPress = nullptr;    // the node that took the press
    Node* pointerDrag = nullptr;     // the node that takes drags of this press
    bool dragging = false;
    bool eligibleForClick = false;
    double pressTime = 0.0;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& e) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
// Told when a press lands on a node that may be dragged, before any drag begins (scroll views stop).
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
// A node with a drag handler takes the drags of presses on it and on its children.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(PointerEventData& e) = 0;
};
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void onSelect() = 0;
};
class DeselectHandler {
public:
    virtual ~DeselectHandler() = default;
    virtual void onDeselect() = 0;
};

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape };

// Text typed while the node is selected.
class TextInputHandler {
public:
    virtual ~TextInputHandler() = default;
    virtual void onTextInput(const std::string& utf8) = 0;
    virtual void onEditKey(EditKey key) = 0;
};

} // namespace engine::ui
