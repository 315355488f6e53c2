/*
 * Scrolls a content rectangle by changing its anchored position. Drag events place it relative to
 * where the drag began, the wheel shifts it, and step() then applies spring-back or inertia and
 * raises OnValueChanged. The limits come from calculateOffset(), which works on the two rectangles
 * that bounds() expresses in the view's local space. mVelocity links the phases: step() measures
 * it during a drag and spends it after the release.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <limits>

namespace engine::ui {

namespace {

// Damps an overshoot so that it grows ever more slowly and stays below the view's size: 100 past
// the edge of a 100 wide view gives about 35.5.
float rubberDelta(float over, float viewSize) {
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// Moves current towards target like a critically damped spring; the caller keeps velocity between
// calls. The polynomial in e approximates exp(-omega * dt).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Both sides agree when the step has passed the target; it then stops there instead of
    // swinging back and forth.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = dt > 0.0f ? (out - original) / dt : 0.0f;
    }
    return out;
}

} // namespace

RectTransform* ScrollRect::view() const {
    return viewport != nullptr ? viewport : getComponent<RectTransform>();
}

void ScrollRect::bounds(Rect& vb, Rect& cb) const {
    RectTransform* v = view();
    vb = v != nullptr ? v->rect() : Rect{};
    // Without content or a view both rectangles are equal, so callers see nothing to scroll.
    cb = vb;
    if (content == nullptr || v == nullptr) {
        return;
    }
    // Going through the world corners takes the content's scale and rotation into account.
    auto corners = content->worldCorners();
    Vec2 lo(std::numeric_limits<float>::max());
    Vec2 hi(std::numeric_limits<float>::lowest());
    for (const auto& c : corners) {
        Vec2 p = v->worldToLocal(c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    cb = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    // A content smaller than the view behaves as if it were as large, grown about its pivot.
    Vec2 pivot = content->pivot();
    for (int a = 0; a < 2; ++a) {
        // Vertical example: view 0..100, content 40..100 with pivot 1. The excess is 40, y drops
        // to 0 and the height becomes 100, so the content counts as filling the view.
        float excess = vb.size()[a] - cb.size()[a];
        if (excess > 0.0f) {
            if (a == 0) {
                cb.x -= excess * pivot.x;
                cb.width += excess;
            } else {
                cb.y -= excess * pivot.y;
                cb.height += excess;
            }
        }
    }
}

// Returns the correction that brings the content, once moved by delta, back over the view. With
// the view at 0..100 and the content at 0..300, a delta of 20 opens a gap at the low edge and
// yields -20.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
    Vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) {
        return offset;
    }
    Rect vb;
    Rect cb;
    bounds(vb, cb);
    Vec2 mn = cb.min() + delta;
    Vec2 mx = cb.max() + delta;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
            continue;
        }
        // bounds() made the content at least as large as the view, so at most one of its two edges
        // can lie inside.
        if (mn[a] > vb.min()[a]) {
            offset[a] = vb.min()[a] - mn[a];
        } else if (mx[a] < vb.max()[a]) {
            offset[a] = vb.max()[a] - mx[a];
        }
    }
    return offset;
}

void ScrollRect::setContentPosition(Vec2 p) {
    if (content == nullptr) {
        return;
    }
    Vec2 cur = content->anchoredPosition();
    if (!horizontal) {
        p.x = cur.x;
    }
    if (!vertical) {
        p.y = cur.y;
    }
    if (p != cur) {
        content->setAnchoredPosition(p);
    }
}

Vec2 ScrollRect::normalizedPosition() {
    Rect vb;
    Rect cb;
    bounds(vb, cb);
    Vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        float hidden = cb.size()[a] - vb.size()[a];
        if (std::abs(hidden) < 1e-4f) {
            // A content that fits reads as the start: left, and top for the vertical axis.
            out[a] = a == 1 ? 1.0f : 0.0f;
        } else {
            // The share of the hidden length that lies before the view: content from -50 to 250
            // behind a 0..100 view gives 50 / 200 = 0.25.
            out[a] = (vb.min()[a] - cb.min()[a]) / hidden;
        }
    }
    return out;
}

void ScrollRect::setNormalized(int a, float v) {
    if (content == nullptr) {
        return;
    }
    Rect vb;
    Rect cb;
    bounds(vb, cb);
    float hidden = cb.size()[a] - vb.size()[a];
    // Inverse of normalizedPosition(): 0.25 with 200 hidden puts the content's low edge 50 below
    // the view's. v isn't clamped.
    float contentMin = vb.min()[a] - v * hidden;
    float delta = contentMin - cb.min()[a];
    Vec2 p = content->anchoredPosition();
    p[a] += delta;
    // Setting the position moves the content at once, even on an axis that is switched off.
    content->setAnchoredPosition(p);
    // Leftover speed would carry the content away from the position just set.
    mVelocity[a] = 0.0f;
}

void ScrollRect::setNormalizedPosition(Vec2 v) {
    setNormalized(0, v.x);
    setNormalized(1, v.y);
}
void ScrollRect::setHorizontalNormalizedPosition(float v) {
    setNormalized(0, v);
}
void ScrollRect::setVerticalNormalizedPosition(float v) {
    setNormalized(1, v);
}

Vec2 ScrollRect::localCursor(Vec2 screen) const {
    RectTransform* v = view();
    return v != nullptr ? v->worldToLocal(Vec3(screen, 0.0f)) : screen;
}

void ScrollRect::onInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) {
        // A press stops gliding content even if no drag follows.
        mVelocity = Vec2(0.0f);
    }
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || content == nullptr) {
        return;
    }
    // From where the press was, not where the drag was recognised: the movement up to the threshold (all
    // of it, when the pointer jumped there in one step) is part of the drag.
    mPointerStart = localCursor(e.pressPosition);
    mContentStart = content->anchoredPosition();
    mDragging = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    if (!mDragging || e.button != PointerButton::Left || content == nullptr) {
        return;
    }
    // Measured from the start of the drag, so the damping and clamping of earlier events don't add
    // up.
    Vec2 delta = localCursor(e.position) - mPointerStart;
    Vec2 position = mContentStart + delta;
    Vec2 offset = calculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect vb;
        Rect cb;
        bounds(vb, cb);
        for (int a = 0; a < 2; ++a) {
            if (offset[a] != 0.0f) {
                // The offset has pulled the content back to the edge; this lets it out again by
                // the damped part, on the side it was dragged to.
                position[a] -= rubberDelta(offset[a], vb.size()[a]);
            }
        }
    }
    setContentPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) {
        mDragging = false;
    }
}

void ScrollRect::onScroll(PointerEventData& e) {
    if (content == nullptr) {
        return;
    }
    // The wheel's "up" is positive; moving the content down shows what lies above.
    Vec2 d = e.scrollDelta;
    d.y = -d.y;
    // With one axis enabled the stronger wheel component drives it, so a sideways wheel also
    // scrolls a vertical list.
    if (vertical && !horizontal) {
        if (std::abs(d.x) > std::abs(d.y)) {
            d.y = d.x;
        }
        d.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::abs(d.y) > std::abs(d.x)) {
            d.x = d.y;
        }
        d.y = 0.0f;
    }
    Vec2 position = content->anchoredPosition() + d * scrollSensitivity;
    // Elastic content may pass its edge here; step() brings it back.
    if (movementType == MovementType::Clamped) {
        position += calculateOffset(position - content->anchoredPosition());
    }
    setContentPosition(position);
}

void ScrollRect::lateUpdate() {
    step(Time::unscaledDeltaTime());
}

void ScrollRect::step(float dt) {
    if (content == nullptr) {
        return;
    }
    Vec2 offset = calculateOffset(Vec2(0.0f));
    // During a drag onDrag() places the content, so spring and inertia must not compete with it.
    if (!mDragging && (offset != Vec2(0.0f) || mVelocity != Vec2(0.0f)) && dt > 0.0f) {
        Vec2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = mVelocity[a];
                position[a] = smoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < 1.0f) {
                    speed = 0.0f;
                }
                mVelocity[a] = speed;
            } else if (inertia) {
                // decelerationRate is the fraction of speed left after one second, whatever the
                // frame rate: at 0.135, 1000 becomes 135. Since such a decay never quite ends,
                // speeds below 1 are cut to zero.
                mVelocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(mVelocity[a]) < 1.0f) {
                    mVelocity[a] = 0.0f;
                }
                position[a] += mVelocity[a] * dt;
            } else {
                mVelocity[a] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            position += calculateOffset(position - content->anchoredPosition());
        }
        setContentPosition(position);
    }
    if (mDragging && inertia && dt > 0.0f) {
        // Follows the content's real movement, smoothed: a 0.02 s frame blends in 20 percent of
        // the new speed.
        Vec2 v = (content->anchoredPosition() - mPrevPosition) / dt;
        mVelocity = math::lerp(mVelocity, v, dt * 10.0f);
    }
    if (!horizontal) {
        mVelocity.x = 0.0f;
    }
    if (!vertical) {
        mVelocity.y = 0.0f;
    }
    mPrevPosition = content->anchoredPosition();
    Vec2 n = normalizedPosition();
    // Compared once per step, so several moves in between raise a single event.
    if (n != mLastNotified) {
        mLastNotified = n;
        OnValueChanged.raise(n);
    }
}

void ScrollRect::remapReferences(const CloneMap& map) {
    map.remap(content);
    map.remap(viewport);
}

} // namespace engine::ui
