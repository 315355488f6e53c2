#pragma once

namespace engine {

// Components that react to the primary pointer (the mouse, or the first touch through touch-to-mouse
// simulation) pressed on their node's collider derive from this beside their component base:
//
//     class CarouselElement : public Behaviour<CarouselElement>, public PointerPressHandler { ... };
//
// Physics delivers both in the frame loop's input dispatch step. "Released" goes to the components that
// received "pressed", wherever the pointer is by then. Only enabled components on active nodes receive a
// press; the UI does not block it.
class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    virtual void onPointerPressed() {}
    virtual void onPointerReleased() {}
};

} // namespace engine
