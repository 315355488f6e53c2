#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace engine::ui {

class Canvas;
class Graphic;

// One pointer's state in this frame, as the input backend saw it.
struct PointerSample {
    int id = -1;
    Vec2 position{0.0f};
    bool pressed = false;  // went down this frame
    bool released = false; // went up this frame
    bool held = false;     // is down (after this frame's edges)
    PointerButton button = PointerButton::Left;
};

// Everything the UI reads from the input in one frame.
struct UIInputFrame {
    std::vector<PointerSample> pointers;
    // The mouse position for hovering and the wheel, when there is a mouse.
    bool hasMouse = false;
    Vec2 mousePosition{0.0f};
    Vec2 scrollDelta{0.0f};
    std::string text;
    std::vector<EditKey> keys;
    Vec2 screenSize{0.0f};
};

struct RaycastHit {
    Node* node = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// Hit tests the canvases and turns pointer changes into UI events: enter and exit, down and up, click,
// begin drag once a press moved more than DRAG_THRESHOLD pixels, drag with its movement, end drag, scroll
// and focus. An event goes to the first node, from the hit object upwards, that handles it; every handler
// on that node receives it, in component order.
class EventSystem {
public:
    static constexpr float DRAG_THRESHOLD = 10.0f;

    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    void process(const UIInputFrame& frame);

    // Graphics under a screen point, topmost first.
    [[nodiscard]] std::vector<RaycastHit> raycastAll(Vec2 screen, Vec2 screenSize) const;
    [[nodiscard]] Node* raycast(Vec2 screen, Vec2 screenSize) const;
    // One canvas's hit tester: its graphics under the point, topmost first.
    [[nodiscard]] static std::vector<RaycastHit> raycastCanvas(Canvas& canvas, Vec2 screen, Vec2 screenSize);
    // Whether that pointer (mouse -1, touches by finger id) hit UI in this frame's dispatch.
    [[nodiscard]] bool isPointerOverUI(int pointerId = -1) const;

    [[nodiscard]] Node* selected() const;
    void setSelected(Node* node);

    [[nodiscard]] const PointerEventData* pointer(int id) const;

private:
    // A pointer's record with weak handles behind its node fields, so that a destroyed node is dropped
    // instead of being called.
    struct PointerState {
        PointerEventData data;
        Weak<Node> enter, rawPress, press, drag;
        void load();
        void store();
    };

    void processPointer(const PointerSample& s, Vec2 screenSize);
    void updateHover(PointerState& p, Node* hit);

    std::map<int, PointerState> mPointers;
    std::map<int, bool> mOverUI;
    Weak<Node> mSelected;
};

} // namespace engine::ui
