#include "engine/render/EffectPainter.h"

#include "engine/assets/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawResources.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace engine {

bool EffectPainter::drawLine(DrawResources& resources, const LineRenderer& line, const RenderView& view) {
    const int n = line.positionCount();
    if (n < 2) {
        return false;
    }
    std::vector<Vec3> points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    const Mat4 toWorld = line.useWorldSpace ? Mat4{1.0f} : line.transform().localToWorld();
    for (const Vec3& p : line.positions) {
        points.push_back(Vec3(toWorld * Vec4(p, 1.0f)));
    }
    if (line.loop) {
        points.push_back(points.front());
    }
    std::vector<float> along(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    }
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    const Camera& cam = *view.camera;
    const Vec3 camPos = cam.transform().position();
    const Vec3 camForward = cam.transform().forward();

    auto edge = [&](std::size_t i, Vec3& left, Vec3& right, float& u, Color& color) {
        const Vec3 prev = points[i == 0 ? 0 : i - 1];
        const Vec3 next = points[std::min(i + 1, points.size() - 1)];
        Vec3 tangent = math::normalize(next - prev);
        const Vec3 toCam = cam.orthographic ? -camForward : math::normalize(camPos - points[i]);
        Vec3 side = math::normalize(glm::cross(tangent, toCam));
        if (glm::length(side) < 1e-6f) {
            side = cam.transform().up();
        }
        const float t = along[i] / total;
        const float half = 0.5f * math::lerp(line.startWidth, line.endWidth, t);
        left = points[i] - side * half;
        right = points[i] + side * half;
        u = t;
        color = math::lerp(line.startColor, line.endColor, t);
    };

    mScratch.clear();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Vec3 l0, r0, l1, r1;
        float u0 = 0.0f, u1 = 0.0f;
        Color c0, c1;
        edge(i, l0, r0, u0, c0);
        edge(i + 1, l1, r1, u1, c1);
        const Vec3 n = math::normalize(camPos - points[i]);
        const gpu::StreamVertex quad[6] = {
            {l0, n, {u0, 1.0f}, c0}, {r0, n, {u0, 0.0f}, c0}, {r1, n, {u1, 0.0f}, c1},
            {l0, n, {u0, 1.0f}, c0}, {r1, n, {u1, 0.0f}, c1}, {l1, n, {u1, 1.0f}, c1},
        };
        mScratch.insert(mScratch.end(), std::begin(quad), std::end(quad));
    }

    flush(resources, view, line.sharedMaterial().get(), false);
    return true;
}

bool EffectPainter::drawParticles(DrawResources& resources, const ParticleSystem& ps,
                                  const RenderView& view) {
    if (ps.particles().empty()) {
        return false;
    }
    const Quat q = view.camera->transform().rotation();
    const Vec3 right = q * math::RIGHT;
    const Vec3 up = q * math::UP;
    const Mat4 toWorld = ps.worldSpace ? Mat4{1.0f} : ps.transform().localToWorld();
    const Vec3 n = -(q * math::FORWARD);
    mScratch.clear();
    for (const auto& p : ps.particles()) {
        const Vec3 c = Vec3(toWorld * Vec4(p.position, 1.0f));
        const float life = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
        Color color = p.color;
        color.a *= 1.0f - math::smoothstep(0.6f, 1.0f, life);
        const Vec3 r = right * (p.size * 0.5f);
        const Vec3 u = up * (p.size * 0.5f);
        const gpu::StreamVertex quad[6] = {
            {c - r - u, n, {0.0f, 1.0f}, color}, {c + r - u, n, {1.0f, 1.0f}, color},
            {c + r + u, n, {1.0f, 0.0f}, color}, {c - r - u, n, {0.0f, 1.0f}, color},
            {c + r + u, n, {1.0f, 0.0f}, color}, {c - r + u, n, {0.0f, 0.0f}, color},
        };
        mScratch.insert(mScratch.end(), std::begin(quad), std::end(quad));
    }
    const Material* mat = ps.material.get();
    const bool textured = mat != nullptr && mat->mainTexture && !mat->mainTexture->image().empty();
    flush(resources, view, mat, !textured);
    return true;
}

void EffectPainter::flush(DrawResources& resources, const RenderView& view, const Material* mat,
                          bool softDisc) {
    const bool textured = mat != nullptr && !softDisc;
    ShaderProgram& particle = resources.particle();
    particle.use();
    particle.set("uModel", Mat4{1.0f});
    particle.set("uViewProj", view.viewProjection);
    particle.set("uNormalMatrix", glm::mat3{1.0f});
    particle.set("uUvTransform",
                 textured ? Vec4(mat->mainTextureScale, mat->mainTextureOffset) : Vec4(1, 1, 0, 0));
    particle.set("uColor", mat != nullptr ? mat->color : Color{1.0f});
    particle.set("uTexture", 0);
    particle.set("uSoftDisc", softDisc ? 1 : 0);
    DrawResources::bindTexture(textured ? mat->mainTexture : nullptr);
    DrawResources::setBlending(true, mat != nullptr && ShaderLibrary::find(mat->shader).additive);
    glDisable(GL_CULL_FACE);
    resources.stream.draw(mScratch.data(), mScratch.size());
}

} // namespace engine
