#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {

struct RenderView;

enum class CameraClear {
    SolidColor,   // backgroundColor, with the studio backdrop on top when it is switched on
    DepthOnly,    // keeps what earlier cameras drew
    ArBackground, // the AR session's camera image, through backgroundPass (backgroundColor when unset)
};

// The soft studio look behind and around a product: a vertical gradient derived from the clear colour, a
// darkening towards the corners and a soft contact shadow under the opaque objects. Drawn only for cameras
// that clear with a solid colour; the ground shadow only for perspective cameras. Zero switches a part off.
struct StudioBackdrop {
    float gradient = 0.10f;     // top lighter / bottom darker by this fraction
    float vignette = 0.12f;     // corner darkening
    float groundShadow = 0.28f; // opacity of the contact shadow under the scene's opaque bounds
};

// How the renderer places a camera's clip planes when it draws the camera's picture.
enum class ClipPlanes {
    // Moved in each frame onto the depth range of the renderers the camera sees, never beyond
    // nearClipPlane and farClipPlane, so that surfaces close together do not fight over their pixels.
    // Only the depth buffer's use of the range changes: projectionMatrix(), worldToViewportPoint() and the
    // rays read the planes as set.
    FitToScene,
    // nearClipPlane and farClipPlane as they are.
    Fixed,
};

// A camera on a node. It renders while it is enabled and its node is active in the hierarchy, so cameras
// are switched by activating their nodes; cameras draw in ascending depth. It looks along its node's
// forward axis (+z); the view matrix mirrors z so that projections follow OpenGL's conventions (a code-set
// projection matrix is a classic glFrustum-style matrix).
//
// Screen positions are pixels from the bottom left; viewport positions are 0..1 over the camera's rect.
class Camera : public Behaviour<Camera> {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float orthographicSize = 5.0f; // half the vertical view height, world units
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    // Carries the main flag (see main()).
    bool isMainCamera = false;
    // Normalised viewport rectangle (x, y, width, height) on the screen.
    Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    StudioBackdrop backdrop;
    ClipPlanes clipPlanes = ClipPlanes::FitToScene;
    // Draws the AR background for ArBackground cameras (set by the AR session). It gets the camera's view
    // with the camera's own clip planes, not fitted ones (a room behind the model would be cut off), so the
    // depth it writes means nothing to the scene drawn after it: a pass that depth-tests clears depth when
    // done.
    std::function<void(const RenderView&)> backgroundPass;

    // The first camera that is enabled, on a node active in the hierarchy, and carries the main flag.
    [[nodiscard]] static Camera* main();
    // Every camera that renders, in ascending depth (ties in scene order).
    [[nodiscard]] static std::vector<Camera*> allCameras();

    // Pixel rectangle on the current screen (Screen::width() x Screen::height()).
    [[nodiscard]] Vec4 pixelRect() const;
    [[nodiscard]] float pixelWidth() const { return pixelRect().z; }
    [[nodiscard]] float pixelHeight() const { return pixelRect().w; }
    [[nodiscard]] float aspect() const;

    // The projection in force: the one code set, else the automatic one for the current aspect.
    [[nodiscard]] Mat4 projectionMatrix() const;
    // Stays until reset; aspect changes do not recompute it.
    void setProjectionMatrix(const Mat4& projection) { mProjectionOverride = projection; }
    void resetProjectionMatrix() { mProjectionOverride.reset(); }
    [[nodiscard]] bool hasProjectionOverride() const { return mProjectionOverride.has_value(); }
    [[nodiscard]] Mat4 automaticProjectionMatrix() const;

    // World to the camera's right-handed eye space (looking down -z).
    [[nodiscard]] Mat4 worldToCameraMatrix() const;
    [[nodiscard]] Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // x, y in 0..1 from the viewport's bottom left; z = distance in front of the camera along its forward
    // axis (negative behind it).
    [[nodiscard]] Vec3 worldToViewportPoint(Vec3 world) const;
    // x, y in pixels; z as above.
    [[nodiscard]] Vec3 worldToScreenPoint(Vec3 world) const;
    // The inverse: z is the distance in front of the camera.
    [[nodiscard]] Vec3 viewportToWorldPoint(Vec3 viewport) const;
    [[nodiscard]] Vec3 screenToWorldPoint(Vec3 screen) const;
    [[nodiscard]] Vec3 screenToViewportPoint(Vec3 screen) const;
    [[nodiscard]] Vec3 viewportToScreenPoint(Vec3 viewport) const;
    // Perspective: from the camera's position through the pixel. Orthographic: parallel to the forward
    // axis, starting on the near plane. The z of the point is ignored.
    [[nodiscard]] Ray screenPointToRay(Vec3 screen) const;
    [[nodiscard]] Ray screenPointToRay(Vec2 screen) const { return screenPointToRay(Vec3(screen, 0.0f)); }
    [[nodiscard]] Ray viewportPointToRay(Vec3 viewport) const;

private:
    std::optional<Mat4> mProjectionOverride;
};

} // namespace engine
