#pragma once

#include "engine/assets/MeshData.h"
#include "engine/core/Math.h"

#include <optional>

namespace engine {

// Distances of a camera's near and far clip planes in front of it, in world units.
struct ClipRange {
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

// Moves a camera's clip planes onto the depth range of what it sees, so that the depth buffer's
// precision is spent where the surfaces are: with the planes at 0.02 and 500, two faces a millimetre apart
// two metres away fight over their pixels; fitted to the model, they do not. Each box is clipped to the
// view volume first, so a floor or a sea that reaches under the camera moves the near plane to the
// nearest part of it that can be seen, not to the camera. The fitted planes never lie outside the
// projection's own.
class ClipPlaneFit {
public:
    // view: world to eye (right-handed, looking down -z); projection: perspective or orthographic, whose
    // planes are read from it unless given (reading them loses precision when far / near is large).
    ClipPlaneFit(const Mat4& view, const Mat4& projection, std::optional<ClipRange> own = std::nullopt);

    // Takes the part of a world-space box that lies in the view volume into account.
    void add(const Bounds& world);
    // True when nothing added could be seen.
    [[nodiscard]] bool empty() const { return mMin > mMax; }

    // The fitted planes, with a small margin; the projection's own when nothing could be seen or when
    // the projection is neither a perspective nor an orthographic one.
    [[nodiscard]] ClipRange range() const;
    // The projection with the fitted planes.
    [[nodiscard]] Mat4 projection() const { return withPlanes(mProjection, range()); }

    // The planes of a perspective (glFrustum-style, possibly off-centre) or orthographic matrix.
    [[nodiscard]] static std::optional<ClipRange> planes(const Mat4& projection);
    // The matrix with other planes; matrices planes() cannot read are returned unchanged.
    [[nodiscard]] static Mat4 withPlanes(const Mat4& projection, ClipRange range);

private:
    Mat4 mView;
    Mat4 mProjection;
    Vec4 mPlanes[6]; // world space, inside where dot(plane, (p, 1)) >= 0
    std::optional<ClipRange> mOwn;
    float mMin = 1e30f;
    float mMax = -1e30f;
};

} // namespace engine
