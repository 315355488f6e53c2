#pragma once

#include "engine/assets/MeshData.h"
#include "engine/core/Math.h"

#include <array>
#include <vector>

namespace engine {
class Node;
}

namespace app {

// How the orbit camera fits a model to the screen: the box around the model's drawn meshes (its Scenery
// left out), and the camera distance at which that box, seen from a given orientation, lies inside the
// part of the screen the layout leaves to the model, with a margin.
class ModelFraming {
public:
    // The screen the model is framed on.
    struct View {
        float fieldOfView = 60.0f; // vertical, degrees
        float aspect = 1.0f;       // width / height
        // The part of the view the model may use, normalised (x, y, width, height from the bottom left).
        engine::Vec4 safeArea{0.0f, 0.0f, 1.0f, 1.0f};
        // Kept free inside the safe area on every side, as a share of the view's shorter side.
        float margin = 0.1f;
    };

    // The vertices of the meshes drawn below root (root included), in root's own frame, without the
    // subtrees marked as Scenery: the model's silhouette, which a box around it would overstate by up to
    // a half for a round dome seen across the box's corners.
    [[nodiscard]] static std::vector<engine::Vec3> localPoints(engine::Node& root);
    // Their box; empty when nothing is drawn.
    [[nodiscard]] static engine::Bounds localBounds(engine::Node& root);
    [[nodiscard]] static engine::Bounds boundsOf(const std::vector<engine::Vec3>& points);

    // The eight corners of a box after m.
    [[nodiscard]] static std::array<engine::Vec3, 8> corners(const engine::Bounds& box,
                                                             const engine::Mat4& m);

    // The distance from centre, along the camera's view direction, at which every point projects inside the
    // safe area (shrunk to the largest rectangle centred on the view, since the camera looks at its centre)
    // less the margin. rotation is the camera's (it looks along +z).
    [[nodiscard]] static float fitDistance(const std::vector<engine::Vec3>& points, engine::Vec3 centre,
                                           engine::Quat rotation, const View& view);

    // The share of the view's width and height on each side of the centre that the fit may fill, in
    // normalised device units (1 = to the edge).
    [[nodiscard]] static engine::Vec2 usableHalfExtent(const View& view);
};

} // namespace app
