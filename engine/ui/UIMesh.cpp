/*
 * Collects triangles into batches in draw order. Both add methods ask batchFor for the batch that
 * matches the texture and the current clip, so setClip must come before the geometry it applies to
 * and holds until its next call, even across clear().
 */
#include "engine/ui/UIMesh.h"

namespace engine::ui {

void UIMesh::setClip(bool clipped, Rect clip) {
    mClipped = clipped;
    mClip = clip;
}

UIDrawBatch& UIMesh::batchFor(const Texture* texture) {
    // Only the last batch is a candidate, because joining an earlier one would change what covers
    // what: textures A, B, A make three batches.
    if (mBatches.empty() || mBatches.back().texture != texture || mBatches.back().clipped != mClipped ||
        (mClipped &&
         (mBatches.back().clip.x != mClip.x || mBatches.back().clip.y != mClip.y ||
          mBatches.back().clip.width != mClip.width || mBatches.back().clip.height != mClip.height))) {
        mBatches.push_back({texture, mClipped, mClip, {}});
    }
    return mBatches.back();
}

void UIMesh::addTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c, const Texture* texture) {
    auto& v = batchFor(texture).vertices;
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
}

void UIMesh::addQuad(const std::array<Vec3, 4>& p, const std::array<Vec2, 4>& uv, Color color,
                     const Texture* texture) {
    if (color.a <= 0.0f) {
        return;
    }
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from lower left to upper right.
    auto& v = batchFor(texture).vertices;
    v.push_back({p[0], uv[0], color});
    v.push_back({p[1], uv[1], color});
    v.push_back({p[2], uv[2], color});
    v.push_back({p[0], uv[0], color});
    v.push_back({p[2], uv[2], color});
    v.push_back({p[3], uv[3], color});
}

} // namespace engine::ui
