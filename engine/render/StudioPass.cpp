#include "engine/render/StudioPass.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawResources.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace engine {

int StudioPass::drawBackdrop(DrawResources& resources, const Camera& camera) {
    if (camera.clearFlags != CameraClear::SolidColor || camera.backdrop.gradient <= 0.0f) {
        return 0;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    resources.backdrop().use();
    resources.backdrop().set("uColor", camera.backgroundColor);
    resources.backdrop().set("uGradient", camera.backdrop.gradient);
    resources.fullscreen();
    return 1;
}

bool StudioPass::hasGroundShadow(const Camera& camera) {
    return camera.clearFlags == CameraClear::SolidColor && !camera.orthographic &&
           camera.backdrop.groundShadow > 0.0f;
}

Bounds StudioPass::groundShadowBounds(const Bounds& opaque) {
    Bounds b;
    if (opaque.empty()) {
        return b;
    }
    // Wide enough that the soft edge reaches well beyond the model's foot.
    const Vec3 size = opaque.size();
    const float half = std::max(size.x, size.z) * 1.1f + 0.02f;
    const Vec3 c{opaque.center().x, opaque.min.y, opaque.center().z};
    b.encapsulate(c + Vec3(-half, 0.0f, -half));
    b.encapsulate(c + Vec3(half, 0.0f, half));
    return b;
}

int StudioPass::drawGroundShadow(DrawResources& resources, const Camera& camera, const RenderView& view,
                                 const Bounds& opaque) {
    if (opaque.empty() || !hasGroundShadow(camera)) {
        return 0;
    }
    const Bounds area = groundShadowBounds(opaque);
    const float y = area.min.y;
    const Vec3 n{0.0f, 1.0f, 0.0f};
    const Vec3 a{area.min.x, y, area.min.z};
    const Vec3 b{area.max.x, y, area.min.z};
    const Vec3 d{area.max.x, y, area.max.z};
    const Vec3 e{area.min.x, y, area.max.z};
    const gpu::StreamVertex quad[6] = {
        {a, n, {0, 0}, Color{1.0f}}, {b, n, {1, 0}, Color{1.0f}}, {d, n, {1, 1}, Color{1.0f}},
        {a, n, {0, 0}, Color{1.0f}}, {d, n, {1, 1}, Color{1.0f}}, {e, n, {0, 1}, Color{1.0f}},
    };
    ShaderProgram& shadow = resources.shadow();
    shadow.use();
    shadow.set("uModel", Mat4{1.0f});
    shadow.set("uViewProj", view.viewProjection);
    shadow.set("uNormalMatrix", glm::mat3{1.0f});
    shadow.set("uUvTransform", Vec4(1, 1, 0, 0));
    shadow.set("uColor", Color{0.0f, 0.0f, 0.0f, camera.backdrop.groundShadow});
    DrawResources::setBlending(true, false);
    glDisable(GL_CULL_FACE);
    // Just above a floor that may lie at the same height.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    resources.stream.draw(quad, 6);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return 1;
}

int StudioPass::drawVignette(DrawResources& resources, const Camera& camera) {
    if (camera.clearFlags != CameraClear::SolidColor || camera.backdrop.vignette <= 0.0f) {
        return 0;
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    resources.vignette().use();
    resources.vignette().set("uStrength", camera.backdrop.vignette);
    resources.fullscreen();
    return 1;
}

} // namespace engine
