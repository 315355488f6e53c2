#include "engine/render/SurfacePainter.h"

#include "engine/assets/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawResources.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <string>

namespace engine {

namespace {

constexpr int MAX_DIRECTIONAL = 4;
constexpr int MAX_POINT = 4;
// The texture unit of the environment map; materials' textures use unit 0.
constexpr int ENVIRONMENT_UNIT = 1;

Vec3 srgbToLinear(Color c) {
    return glm::pow(glm::max(Vec3(c), Vec3(0.0f)), Vec3(2.2f));
}

void setLights(ShaderProgram& p, const std::vector<Light*>& lights, const Camera& camera,
               const StudioLighting& lighting) {
    Vec3 dirTowards[MAX_DIRECTIONAL];
    Vec3 dirRadiance[MAX_DIRECTIONAL];
    Vec3 pointPos[MAX_POINT];
    Vec3 pointRadiance[MAX_POINT];
    float pointRange[MAX_POINT];
    int dirCount = 0;
    int pointCount = 0;
    for (const Light* l : lights) {
        const Vec3 radiance = srgbToLinear(l->color) * l->intensity * math::PI;
        if (l->type == LightType::Directional && dirCount < MAX_DIRECTIONAL) {
            dirTowards[dirCount] = -l->transform().forward();
            dirRadiance[dirCount++] = radiance;
        } else if (l->type == LightType::Point && pointCount < MAX_POINT) {
            pointPos[pointCount] = l->transform().position();
            pointRange[pointCount] = l->range;
            pointRadiance[pointCount++] = radiance;
        }
    }
    if (lights.empty() && lighting.defaultLights) {
        // Key, fill and rim, fixed to the camera (directions towards the lights in camera space).
        const Quat q = camera.transform().rotation();
        const struct {
            Vec3 towards;
            Vec3 color;
            float intensity;
        } studio[] = {
            {{-0.55f, 0.75f, -0.65f}, {1.0f, 0.97f, 0.92f}, 1.15f},
            {{0.8f, 0.15f, -0.55f}, {0.90f, 0.95f, 1.0f}, 0.40f},
            {{0.25f, 0.6f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.55f},
        };
        // The environment's softboxes already light the scene softly from every side.
        const float scale = lighting.imageBased && lighting.environment > 0.0f ? 0.6f : 1.0f;
        for (const auto& s : studio) {
            dirTowards[dirCount] = math::normalize(q * s.towards);
            dirRadiance[dirCount++] = s.color * (s.intensity * scale * math::PI);
        }
    }
    p.set("uDirCount", dirCount);
    p.set("uPointCount", pointCount);
    for (int i = 0; i < dirCount; ++i) {
        const std::string idx = "[" + std::to_string(i) + "]";
        p.set(("uDirTowards" + idx).c_str(), dirTowards[i]);
        p.set(("uDirRadiance" + idx).c_str(), dirRadiance[i]);
    }
    for (int i = 0; i < pointCount; ++i) {
        const std::string idx = "[" + std::to_string(i) + "]";
        p.set(("uPointPos" + idx).c_str(), pointPos[i]);
        p.set(("uPointRadiance" + idx).c_str(), pointRadiance[i]);
        p.set(("uPointRange" + idx).c_str(), pointRange[i]);
    }
}

} // namespace

SurfacePainter::SurfacePainter(std::shared_ptr<const StudioEnvironment> environment)
    : mEnvironment(std::move(environment)) {}

const StudioEnvironment& SurfacePainter::environment() {
    if (!mEnvironment) {
        mEnvironment = StudioEnvironment::shared();
    }
    return *mEnvironment;
}

void SurfacePainter::begin(const RenderView& view, const StudioLighting& lighting,
                           const std::vector<Light*>& lights) {
    mView = &view;
    mLighting = &lighting;
    mLights = &lights;
    mPrepared.fill(false);
}

void SurfacePainter::setCameraUniforms(ShaderProgram& p, bool lit) {
    p.set("uViewProj", mView->viewProjection);
    p.set("uTexture", 0);
    if (!lit) {
        return;
    }
    const StudioLighting& lighting = *mLighting;
    p.set("uCameraPos", mView->camera->transform().position());
    p.set("uSky", srgbToLinear(lighting.sky));
    p.set("uGround", srgbToLinear(lighting.ground));
    p.set("uEnvIntensity", lighting.environment);
    setLights(p, *mLights, *mView->camera, lighting);
    if (!lighting.imageBased) {
        return;
    }
    const StudioEnvironment& env = environment();
    glActiveTexture(GL_TEXTURE0 + ENVIRONMENT_UNIT);
    glBindTexture(GL_TEXTURE_CUBE_MAP, mMap.upload(env));
    glActiveTexture(GL_TEXTURE0);
    p.set("uEnvMap", ENVIRONMENT_UNIT);
    p.set("uEnvMaxLod", mMap.maxLod());
    p.set("uPanel", srgbToLinear(lighting.panels));
    const auto& sh = env.diffuseSh();
    for (std::size_t i = 0; i < sh.size(); ++i) {
        p.set(("uEnvSh[" + std::to_string(i) + "]").c_str(), sh[i]);
    }
}

ShaderProgram& SurfacePainter::program(DrawResources& resources, ShaderKind kind) {
    std::size_t index = 0;
    ShaderProgram* p = nullptr;
    switch (kind) {
    case ShaderKind::Lit:
        index = mLighting->imageBased ? 0 : 1;
        p = mLighting->imageBased ? &resources.litImageBased() : &resources.litAnalytic();
        break;
    case ShaderKind::Unlit:
        index = 2;
        p = &resources.unlit();
        break;
    case ShaderKind::Particle:
        index = 3;
        p = &resources.particle();
        break;
    case ShaderKind::ShadowReceiver:
        index = 4;
        p = &resources.shadow();
        break;
    }
    p->use();
    if (!mPrepared[index]) {
        setCameraUniforms(*p, kind == ShaderKind::Lit);
        mPrepared[index] = true;
    }
    return *p;
}

bool SurfacePainter::draw(DrawResources& resources, const MeshItem& item, const Material& fallback) {
    const gpu::Mesh* g = gpu::mesh(*item.mesh);
    if (g == nullptr || item.range.indexCount == 0) {
        return false;
    }
    const Material& m = item.material ? *item.material : fallback;
    ShaderProgram& p = program(resources, item.look.info.kind);
    p.set("uModel", item.model);
    p.set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
    p.set("uUvTransform", Vec4(m.mainTextureScale, m.mainTextureOffset));
    p.set("uColor", m.color);
    p.set("uSoftDisc", 0);
    p.set("uAlphaMode", item.look.transparent ? 1 : (m.alphaMode == AlphaMode::Mask ? 2 : 0));
    p.set("uAlphaCutoff", m.alphaCutoff);
    if (item.look.info.kind == ShaderKind::Lit) {
        p.set("uMetallic", m.metallic);
        p.set("uSmoothness", m.smoothness);
        p.set("uDoubleSided", m.doubleSided ? 1 : 0);
    }
    DrawResources::bindTexture(m.mainTexture);
    DrawResources::setBlending(item.look.transparent, item.look.info.additive);
    // Opaque surfaces are drawn from both sides (the depth test hides the far ones); transparent ones show
    // only their front unless double-sided.
    if (item.look.transparent && !m.doubleSided) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(g->vao);
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    const std::uint32_t first =
        std::min<std::uint32_t>(item.range.firstIndex, static_cast<std::uint32_t>(g->indexCount));
    const std::uint32_t count =
        std::min<std::uint32_t>(item.range.indexCount, static_cast<std::uint32_t>(g->indexCount) - first);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
    glBindVertexArray(0);
    return true;
}

} // namespace engine
