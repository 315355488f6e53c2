#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

#include <array>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::ui {

struct UIVertex {
    Vec3 position; // world; screen pixels below an overlay canvas
    Vec2 uv;
    Color color;
};

// Triangles that share one texture and one clip rectangle; the renderer draws a batch with one call.
struct UIDrawBatch {
    const Texture* texture = nullptr; // nullptr: plain colour
    bool clipped = false;
    Rect clip;                      // in world (screen) units, when clipped
    std::vector<UIVertex> vertices; // three per triangle
};

// The geometry of one canvas, in draw order. Graphics append to it; a change of texture or clip starts a
// new batch.
class UIMesh {
public:
    void setClip(bool clipped, Rect clip = {});
    void addTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c, const Texture* texture);
    // Corners in order lower left, upper left, upper right, lower right; uv likewise.
    void addQuad(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uv, Color color,
                 const Texture* texture);
    [[nodiscard]] const std::vector<UIDrawBatch>& batches() const { return mBatches; }
    void clear() { mBatches.clear(); }

private:
    UIDrawBatch& batchFor(const Texture* texture);

    std::vector<UIDrawBatch> mBatches;
    bool mClipped = false;
    Rect mClip;
};

} // namespace engine::ui
