#pragma once

#include "engine/assets/MeshData.h"

namespace engine {

class Camera;
class DrawResources;
struct RenderView;

// The soft studio look around a product (Camera::backdrop): the sweep behind it, the contact shadow
// under it and the darkening towards the corners. Each call returns the number of draw calls it made.
class StudioPass {
public:
    // The sweep over the cleared viewport, for solid-colour cameras with a gradient.
    static int drawBackdrop(DrawResources& resources, const Camera& camera);
    // A soft dark blob on the floor under the opaque bounds.
    static int drawGroundShadow(DrawResources& resources, const Camera& camera, const RenderView& view,
                                const Bounds& opaque);
    // Whether the camera gets a ground shadow, and the footprint it covers (for fitting the clip planes).
    [[nodiscard]] static bool hasGroundShadow(const Camera& camera);
    [[nodiscard]] static Bounds groundShadowBounds(const Bounds& opaque);
    static int drawVignette(DrawResources& resources, const Camera& camera);
};

} // namespace engine
