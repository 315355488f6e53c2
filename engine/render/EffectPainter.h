#pragma once

#include "engine/render/GpuResources.h"

#include <vector>

namespace engine {

class DrawResources;
class LineRenderer;
class Material;
class ParticleSystem;
struct RenderView;

// Draws line renderers as camera-facing ribbons and particle systems as camera-facing quads, blended,
// from vertices built on the CPU each frame.
class EffectPainter {
public:
    // Each returns false when there was nothing to draw.
    bool drawLine(DrawResources& resources, const LineRenderer& line, const RenderView& view);
    bool drawParticles(DrawResources& resources, const ParticleSystem& ps, const RenderView& view);

private:
    // Draws the built vertices with the material's colour and texture, or as soft round sprites.
    void flush(DrawResources& resources, const RenderView& view, const Material* mat, bool softDisc);

    std::vector<gpu::StreamVertex> mScratch;
};

} // namespace engine
