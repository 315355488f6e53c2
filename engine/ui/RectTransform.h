#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

#include <array>

namespace engine::ui {

// A UI rectangle inside its parent's rectangle. The anchored position is the pivot's offset from the anchor
// reference point (the point between the anchors weighted by the pivot); the node's local position always
// agrees with it: local.xy = anchoredPosition + reference point - parent pivot point. Writing the node's
// local position directly moves the anchored position with it. A parent that changes size keeps the
// anchored positions of its children, as a designer expects.
class RectTransform : public Behaviour<RectTransform> {
public:
    [[nodiscard]] Vec2 anchorMin() const { return mAnchorMin; }
    [[nodiscard]] Vec2 anchorMax() const { return mAnchorMax; }
    [[nodiscard]] Vec2 pivot() const { return mPivot; }
    [[nodiscard]] Vec2 sizeDelta() const { return mSizeDelta; }
    [[nodiscard]] Vec2 anchoredPosition();
    [[nodiscard]] Vec3 anchoredPosition3D();
    [[nodiscard]] Vec2 offsetMin();
    [[nodiscard]] Vec2 offsetMax();
    // In the rectangle's own local coordinates: the pivot is the origin.
    [[nodiscard]] Rect rect() const;
    [[nodiscard]] Vec2 size() const { return rect().size(); }

    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    void setSizeDelta(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setAnchoredPosition3D(Vec3 v);
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    // Sets the size along one axis and keeps the anchors.
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors, pivot and size so that the rectangle fills its parent with the given insets.
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    [[nodiscard]] RectTransform* parentRect() const;
    // The four corners (lower left, upper left, upper right, lower right) in world coordinates; for an
    // overlay canvas these are screen pixels.
    [[nodiscard]] std::array<Vec3, 4> worldCorners() const;
    // The world point p in this rectangle's local plane (z ignored).
    [[nodiscard]] Vec2 worldToLocal(Vec3 p) const;

    // Pushes the anchored position into the node's local position; the layout pass calls it after sizes
    // changed.
    void applyPosition();

private:
    void sync();
    [[nodiscard]] Vec2 referencePoint() const;
    [[nodiscard]] Vec2 parentSize() const;

    Vec2 mAnchorMin{0.5f, 0.5f};
    Vec2 mAnchorMax{0.5f, 0.5f};
    Vec2 mPivot{0.5f, 0.5f};
    Vec2 mSizeDelta{100.0f, 100.0f};
    Vec2 mAnchored{0.0f, 0.0f};
    Vec3 mApplied{0.0f};
    bool mSynced = false;
};

} // namespace engine::ui
