/*
 * Derives a rectangle from its anchors, pivot and size delta, and keeps the anchored position and
 * the node's local position in step. rect() and referencePoint() read the parent's current size on
 * every call, so a parent's resize needs no notification, only a later applyPosition(). Setters
 * sync first, then change their fields, then write the position. That order matters because sync()
 * converts an outside position write using the old anchors and pivot.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"

namespace engine::ui {

RectTransform* RectTransform::parentRect() const {
    Node* p = node().parent();
    return p != nullptr ? p->getComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::parentSize() const {
    RectTransform* p = parentRect();
    return p != nullptr ? p->size() : Vec2(0.0f);
}

Rect RectTransform::rect() const {
    // With split anchors the size follows the parent: size delta -20 and anchors 0 and 1 in a 200
    // wide parent give 180. Without a parent rectangle the size is just the size delta.
    Vec2 s = mSizeDelta + (mAnchorMax - mAnchorMin) * parentSize();
    return {-mPivot.x * s.x, -mPivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::referencePoint() const {
    RectTransform* p = parentRect();
    if (p == nullptr) {
        return Vec2(0.0f);
    }
    Rect pr = p->rect();
    Vec2 anchor = mAnchorMin + (mAnchorMax - mAnchorMin) * mPivot;
    return pr.min() + anchor * pr.size();
}

// The node's local position is the truth when something else wrote it; otherwise the stored anchored
// position is, so that a parent's resize or an anchor change keeps it.
void RectTransform::sync() {
    Vec3 lp = transform().localPosition();
    // mApplied holds the position last written or read here, so a difference means other code
    // moved the node. A parent's resize changes no local position and so doesn't count.
    if (!mSynced || lp != mApplied) {
        mAnchored = Vec2(lp) - referencePoint();
        mApplied = lp;
        mSynced = true;
    }
}

void RectTransform::applyPosition() {
    sync();
    Vec3 lp = transform().localPosition();
    Vec2 xy = mAnchored + referencePoint();
    mApplied = Vec3(xy, lp.z);
    transform().setLocalPosition(mApplied);
}

Vec2 RectTransform::anchoredPosition() {
    sync();
    return mAnchored;
}

Vec3 RectTransform::anchoredPosition3D() {
    sync();
    return {mAnchored, transform().localPosition().z};
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    sync();
    mAnchored = v;
    applyPosition();
}

void RectTransform::setAnchoredPosition3D(Vec3 v) {
    sync();
    mAnchored = Vec2(v);
    mApplied = Vec3(mAnchored + referencePoint(), v.z);
    transform().setLocalPosition(mApplied);
}

void RectTransform::setAnchorMin(Vec2 v) {
    sync();
    mAnchorMin = v;
    applyPosition();
}

void RectTransform::setAnchorMax(Vec2 v) {
    sync();
    mAnchorMax = v;
    applyPosition();
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    sync();
    mAnchorMin = min;
    mAnchorMax = max;
    applyPosition();
}

void RectTransform::setPivot(Vec2 v) {
    sync();
    mPivot = v;
    applyPosition();
}

void RectTransform::setSizeDelta(Vec2 v) {
    sync();
    mSizeDelta = v;
    applyPosition();
}

Vec2 RectTransform::offsetMin() {
    sync();
    return mAnchored - mSizeDelta * mPivot;
}

Vec2 RectTransform::offsetMax() {
    sync();
    return mAnchored + mSizeDelta * (Vec2(1.0f) - mPivot);
}

void RectTransform::setOffsetMin(Vec2 v) {
    Vec2 offset = v - offsetMin();
    // Size and position change together so that the upper edge stays: with pivot 0.5, size delta
    // 100 and position 0, moving the offset from -50 to -30 gives 80 and 10, and offsetMax()
    // remains 50.
    mSizeDelta -= offset;
    mAnchored += offset * (Vec2(1.0f) - mPivot);
    applyPosition();
}

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 offset = v - offsetMax();
    mSizeDelta += offset;
    mAnchored += offset * mPivot;
    applyPosition();
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    sync();
    int i = static_cast<int>(axis);
    float parent = parentSize()[i];
    // Solves rect() for the size delta: 300 in a 400 wide parent with anchors 0 and 1 needs -100.
    mSizeDelta[i] = size - parent * (mAnchorMax[i] - mAnchorMin[i]);
    applyPosition();
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    sync();
    mAnchorMin = Vec2(0.0f);
    mAnchorMax = Vec2(1.0f);
    mPivot = Vec2(0.5f);
    mSizeDelta = Vec2(-(left + right), -(bottom + top));
    // Insets of 10 left and 30 right give size delta -40 and position -10, so the offsets come out
    // as 10 and -30.
    mAnchored = Vec2((left - right) * 0.5f, (bottom - top) * 0.5f);
    applyPosition();
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    Rect r = rect();
    Mat4 m = transform().localToWorld();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

Vec2 RectTransform::worldToLocal(Vec3 p) const {
    return Vec2(transform().worldToLocal() * Vec4(p, 1.0f));
}

} // namespace engine::ui
