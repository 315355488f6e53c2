#include "engine/render/ScenePass.h"

#include "engine/assets/MeshRenderer.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipPlaneFit.h"
#include "engine/render/DrawResources.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneContent.h"
#include "engine/render/StudioPass.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>

namespace engine {

namespace {

Bounds lineBounds(const LineRenderer& line) {
    Bounds b;
    const Mat4 toWorld = line.useWorldSpace ? Mat4{1.0f} : line.transform().localToWorld();
    for (const Vec3& p : line.positions) {
        b.encapsulate(Vec3(toWorld * Vec4(p, 1.0f)));
    }
    if (!b.empty()) {
        const float half = 0.5f * std::max(line.startWidth, line.endWidth);
        b.min -= Vec3(half);
        b.max += Vec3(half);
    }
    return b;
}

Bounds particleBounds(const ParticleSystem& ps) {
    Bounds b;
    const Mat4 toWorld = ps.worldSpace ? Mat4{1.0f} : ps.transform().localToWorld();
    for (const auto& p : ps.particles()) {
        const Vec3 c = Vec3(toWorld * Vec4(p.position, 1.0f));
        b.encapsulate(c - Vec3(p.size * 0.5f));
        b.encapsulate(c + Vec3(p.size * 0.5f));
    }
    return b;
}

} // namespace

ScenePass::ScenePass(std::shared_ptr<const StudioEnvironment> environment)
    : mSurfaces(std::move(environment)) {
    mDefaultMaterial.color = Color{0.8f, 0.8f, 0.8f, 1.0f};
}

SurfaceLook ScenePass::lookFor(const Material& m) {
    SurfaceLook look;
    look.info = ShaderLibrary::find(m.shader);
    if (!look.info.known && mWarnedShaders.insert(m.shader).second) {
        Log::warning("Renderer: no shader named \"" + m.shader + "\"; material \"" + m.name +
                     "\" is drawn with Standard");
    }
    look.transparent = look.info.transparent || m.alphaMode == AlphaMode::Blend;
    return look;
}

void ScenePass::collect(const SceneContent& content, Vec3 camPos) {
    mOpaque.clear();
    mBlendedMeshes.clear();
    mBlended.clear();
    mOpaqueBounds = {};
    for (MeshRenderer* mr : content.meshes) {
        if (!mr->mesh) {
            continue;
        }
        const Mat4 model = mr->transform().localToWorld();
        const auto& slots = mr->sharedMaterials();
        const Bounds wb = mr->mesh->bounds.transformed(model);
        const float distance = glm::length(wb.center() - camPos);
        for (const SubMesh& range : mr->mesh->drawRanges()) {
            MeshItem item;
            item.renderer = mr;
            item.mesh = mr->mesh.get();
            item.range = range;
            if (!slots.empty()) {
                const auto idx = static_cast<std::size_t>(
                    std::clamp(range.materialIndex, 0, static_cast<int>(slots.size()) - 1));
                item.material = slots[idx];
            }
            item.look = lookFor(item.material ? *item.material : mDefaultMaterial);
            item.model = model;
            item.worldBounds = wb;
            item.distance = distance;
            if (item.look.transparent) {
                mBlended.push_back({distance, Blended::Kind::Mesh, mBlendedMeshes.size(), wb});
                mBlendedMeshes.push_back(std::move(item));
            } else {
                if (mr->castShadows && item.look.info.kind != ShaderKind::ShadowReceiver) {
                    mOpaqueBounds.encapsulate(wb);
                }
                mOpaque.push_back(std::move(item));
            }
        }
    }
    for (std::size_t i = 0; i < content.lines.size(); ++i) {
        const LineRenderer* l = content.lines[i];
        Vec3 centre = l->positions.empty() ? Vec3{0.0f} : l->positions.front();
        if (!l->useWorldSpace) {
            centre = l->transform().transformPoint(centre);
        }
        mBlended.push_back({glm::length(centre - camPos), Blended::Kind::Line, i, lineBounds(*l)});
    }
    for (std::size_t i = 0; i < content.particles.size(); ++i) {
        const ParticleSystem* ps = content.particles[i];
        mBlended.push_back({glm::length(ps->transform().position() - camPos), Blended::Kind::Particles, i,
                            particleBounds(*ps)});
    }
    std::stable_sort(mBlended.begin(), mBlended.end(),
                     [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
}

RenderView ScenePass::viewFor(const Camera& camera) const {
    const Vec4 r = camera.pixelRect();
    RenderView view;
    view.x = static_cast<int>(std::floor(r.x));
    view.y = static_cast<int>(std::floor(r.y));
    view.width = std::max(1, static_cast<int>(std::lround(r.z)));
    view.height = std::max(1, static_cast<int>(std::lround(r.w)));
    view.camera = &camera;
    view.view = camera.worldToCameraMatrix();
    // A code-set projection carries its own planes; the automatic one has the camera's.
    std::optional<ClipRange> own;
    if (!camera.hasProjectionOverride()) {
        own = ClipRange{camera.nearClipPlane, camera.farClipPlane};
    }
    ClipPlaneFit fit(view.view, camera.projectionMatrix(), own);
    if (camera.clipPlanes == ClipPlanes::FitToScene) {
        for (const MeshItem& item : mOpaque) {
            fit.add(item.worldBounds);
        }
        for (const Blended& b : mBlended) {
            fit.add(b.bounds);
        }
        if (StudioPass::hasGroundShadow(camera)) {
            fit.add(StudioPass::groundShadowBounds(mOpaqueBounds));
        }
    }
    const ClipRange planes = camera.clipPlanes == ClipPlanes::FitToScene || !own ? fit.range() : *own;
    view.projection =
        camera.clipPlanes == ClipPlanes::FitToScene ? fit.projection() : camera.projectionMatrix();
    view.nearClip = planes.nearPlane;
    view.farClip = planes.farPlane;
    view.viewProjection = view.projection * view.view;
    return view;
}

RenderView ScenePass::draw(DrawResources& resources, const Camera& camera, const SceneContent& content,
                           const StudioLighting& lighting, const RenderTarget& target, int& drawCalls) {
    collect(content, camera.transform().position());
    const RenderView view = viewFor(camera);

    target.bind();
    glDisable(GL_DEPTH_CLAMP);
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearDepth(1.0);
    glClear(camera.clearFlags == CameraClear::DepthOnly ? GL_DEPTH_BUFFER_BIT
                                                        : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    drawCalls += StudioPass::drawBackdrop(resources, camera);
    if (camera.clearFlags == CameraClear::ArBackground && camera.backgroundPass) {
        RenderView own = view;
        own.projection = camera.projectionMatrix();
        own.viewProjection = own.projection * own.view;
        own.nearClip = camera.nearClipPlane;
        own.farClip = camera.farClipPlane;
        Renderer::prepareOverlayState(own);
        camera.backgroundPass(own);
        target.bind();
        glViewport(view.x, view.y, view.width, view.height);
        glDisable(GL_DEPTH_CLAMP);
    }

    mSurfaces.begin(view, lighting, content.lights);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (const MeshItem& item : mOpaque) {
        drawCalls += mSurfaces.draw(resources, item, mDefaultMaterial) ? 1 : 0;
    }
    drawCalls += StudioPass::drawGroundShadow(resources, camera, view, mOpaqueBounds);
    for (const Blended& b : mBlended) {
        bool drawn = false;
        switch (b.kind) {
        case Blended::Kind::Mesh:
            drawn = mSurfaces.draw(resources, mBlendedMeshes[b.index], mDefaultMaterial);
            break;
        case Blended::Kind::Line:
            drawn = mEffects.drawLine(resources, *content.lines[b.index], view);
            break;
        case Blended::Kind::Particles:
            drawn = mEffects.drawParticles(resources, *content.particles[b.index], view);
            break;
        }
        drawCalls += drawn ? 1 : 0;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    drawCalls += StudioPass::drawVignette(resources, camera);
    return view;
}

} // namespace engine
