#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ControlEvent.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

// A content rectangle moved inside a viewport by drags and the wheel. Elastic movement lets the content
// follow a drag past its bounds and springs it back after the release; inertia keeps it moving with a
// velocity (content units per second) that decays. It takes the drags of children that do not handle
// drags themselves. Normalised position (0, 1) is the top left.
class ScrollRect : public Behaviour<ScrollRect>,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    RectTransform* content = nullptr;
    // The visible area; the scroll view's own rectangle when unset.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 20.0f;
    ControlEvent<ScrollRect, Vec2> OnValueChanged;

    [[nodiscard]] Vec2 velocity() const { return mVelocity; }
    void setVelocity(Vec2 v) { mVelocity = v; }
    [[nodiscard]] bool dragging() const { return mDragging; }

    [[nodiscard]] Vec2 normalizedPosition();
    void setNormalizedPosition(Vec2 v);
    [[nodiscard]] float horizontalNormalizedPosition() { return normalizedPosition().x; }
    [[nodiscard]] float verticalNormalizedPosition() { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float v);
    void setVerticalNormalizedPosition(float v);
    void stopMovement() { mVelocity = Vec2(0.0f); }

    // One frame of spring-back and inertia; lateUpdate runs it with the frame time.
    void step(float dt);

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;
    void remapReferences(const CloneMap& map) override;

private:
    void lateUpdate() override;
    [[nodiscard]] RectTransform* view() const;
    // Content and view bounds in the view's local space; content smaller than the view is widened to it.
    void bounds(Rect& viewBounds, Rect& contentBounds) const;
    [[nodiscard]] Vec2 calculateOffset(Vec2 delta) const;
    void setContentPosition(Vec2 p);
    void setNormalized(int axis, float v);
    [[nodiscard]] Vec2 localCursor(Vec2 screen) const;

    Vec2 mVelocity{0.0f};
    bool mDragging = false;
    Vec2 mPointerStart{0.0f};
    Vec2 mContentStart{0.0f};
    Vec2 mPrevPosition{0.0f};
    Vec2 mLastNotified{-1.0f};
};

} // namespace engine::ui
