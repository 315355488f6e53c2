// Sections: state and set-up | gathering the scene | drawing meshes | lines and particles | studio passes |
// one camera | frames, captures and screenshots

#include "engine/render/Renderer.h"

#include "engine/assets/ImageCodec.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/ShaderProgram.h"
#include "engine/store/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <set>
#include <vector>

namespace engine {

// --- state and set-up ----------------------------------------------------------------------------------

namespace {

constexpr int MAX_DIRECTIONAL = 4;
constexpr int MAX_POINT = 4;

struct PassEntry {
    int id = 0;
    int order = 0;
    bool perCamera = false;
    Renderer::Pass fn;
};

Vec3 srgbToLinear(Color c) {
    return glm::pow(glm::max(Vec3(c), Vec3(0.0f)), Vec3(2.2f));
}

// Which program and blending a material gets.
struct Look {
    ShaderInfo info;
    bool transparent = false;
};

struct MeshItem {
    const MeshRenderer* renderer = nullptr;
    const MeshData* mesh = nullptr;
    SubMesh range;
    std::shared_ptr<Material> material; // null: the default material
    Mat4 model{1.0f};
    Look look;
    float distance = 0.0f;
};

struct SceneContent {
    std::vector<MeshRenderer*> meshes;
    std::vector<LineRenderer*> lines;
    std::vector<ParticleSystem*> particles;
    std::vector<Light*> lights;
};

// A transparent thing to draw, sorted by distance.
struct Blended {
    float distance = 0.0f;
    int kind = 0; // 0 mesh, 1 line, 2 particles
    std::size_t index = 0;
};

} // namespace

struct Renderer::Impl {
    RendererOptions options;
    GraphicsContext* context = nullptr;
    std::unique_ptr<HeadlessContext> owned;
    bool contextFailed = false;

    // GL objects of `context`; remade when the context changes.
    std::weak_ptr<std::uint64_t> glToken;
    bool glReady = false;
    ShaderProgram lit, unlit, particle, shadow, backdrop, vignette;
    unsigned emptyVao = 0;
    RenderTarget target;
    gpu::StreamBuffer stream;

    std::vector<PassEntry> passes;
    int nextPassId = 1;
    std::set<std::string, std::less<>> warnedShaders;
    Material defaultMaterial{"Default-Material"};
    FrameStats stats;
    std::set<unsigned> reportedGlErrors;
    bool drawing = false; // a pass that asks for a capture would draw over the frame being drawn

    // Per frame.
    SceneContent content;
    Bounds opaqueBounds;
    std::vector<gpu::StreamVertex> scratch;

    bool ensureContext();
    bool ensureGl();
    Look lookFor(const Material& m);
    void gather();
    void drawCamera(const Camera& camera, const StudioLighting& lighting);
    void drawMesh(const MeshItem& item, const RenderView& view, const StudioLighting& lighting,
                  const std::vector<Light*>& lights);
    void drawLine(LineRenderer& line, const RenderView& view);
    void drawParticles(const ParticleSystem& ps, const RenderView& view);
    void drawGroundShadow(const Camera& camera, const RenderView& view);
    // Draws one triangle over the viewport with the bound program.
    void fullscreen();
    void runPasses(bool perCamera, const RenderView& view);
    bool drawFrame(const StudioLighting& lighting);
};

Renderer::Renderer(GraphicsContext* context, RendererOptions options)
    : mImpl(std::make_unique<Impl>()), mApp(Application::current()) {
    mImpl->options = options;
    mImpl->context = context;
    mImpl->defaultMaterial.color = Color{0.8f, 0.8f, 0.8f, 1.0f};
    mSystem = mApp->addSystem(FrameStep::Render, [this] {
        // Headless runs draw only when a capture is asked for.
        if (!mApp->headless()) {
            renderFrame();
        }
    });
}

Renderer::~Renderer() {
    if (Application::tryCurrent() == mApp) {
        mApp->removeSystem(mSystem);
    }
    // GL objects go with their context: delete them only while it is there and can be made current.
    Impl& d = *mImpl;
    ShaderProgram* programs[] = {&d.lit, &d.unlit, &d.particle, &d.shadow, &d.backdrop, &d.vignette};
    const bool live = d.context != nullptr && d.glReady && !d.glToken.expired() && d.context->makeCurrent();
    for (ShaderProgram* p : programs) {
        if (live) {
            *p = ShaderProgram{};
        } else {
            p->abandon();
        }
    }
    if (live && d.emptyVao != 0) {
        glDeleteVertexArrays(1, &d.emptyVao);
    }
}

int Renderer::addCameraPass(int order, Pass pass) {
    const int id = mImpl->nextPassId++;
    mImpl->passes.push_back(PassEntry{id, order, true, std::move(pass)});
    return id;
}

int Renderer::addOverlayPass(int order, Pass pass) {
    const int id = mImpl->nextPassId++;
    mImpl->passes.push_back(PassEntry{id, order, false, std::move(pass)});
    return id;
}

void Renderer::removePass(int id) {
    std::erase_if(mImpl->passes, [id](const PassEntry& p) { return p.id == id; });
}

void Renderer::prepareOverlayState(const RenderView& view) {
    glViewport(view.x, view.y, view.width, view.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GraphicsContext* Renderer::context() {
    return mImpl->ensureContext() ? mImpl->context : nullptr;
}

bool Renderer::Impl::ensureContext() {
    if (context != nullptr) {
        return true;
    }
    if (contextFailed) {
        return false;
    }
    HeadlessOptions ho;
    ho.width = Screen::width();
    ho.height = Screen::height();
    auto made = HeadlessContext::create(ho);
    if (!made) {
        Log::error("Renderer: no offscreen OpenGL context: " + made.error());
        contextFailed = true;
        return false;
    }
    owned = std::move(made.value());
    context = owned.get();
    return true;
}

bool Renderer::Impl::ensureGl() {
    if (!context->makeCurrent()) {
        Log::error("Renderer: the OpenGL context cannot be made current");
        return false;
    }
    const auto token = context->token().lock();
    if (glReady && token && glToken.lock() == token) {
        return true;
    }
    glReady = false;
    struct Build {
        ShaderProgram* out;
        const char* name;
        std::string_view vs;
        std::string_view fs;
    };
    const Build builds[] = {
        {&lit, "lit", shaders::MESH_VS, shaders::LIT_FS},
        {&unlit, "unlit", shaders::MESH_VS, shaders::UNLIT_FS},
        {&particle, "particle", shaders::MESH_VS, shaders::PARTICLE_FS},
        {&shadow, "shadow", shaders::MESH_VS, shaders::SHADOW_FS},
        {&backdrop, "backdrop", shaders::FULLSCREEN_VS, shaders::BACKDROP_FS},
        {&vignette, "vignette", shaders::FULLSCREEN_VS, shaders::VIGNETTE_FS},
    };
    for (const auto& b : builds) {
        // A program of a previous context is forgotten, not deleted into this one.
        b.out->abandon();
        auto built = ShaderProgram::build(b.name, b.vs, b.fs);
        if (!built) {
            Log::error("Renderer: " + built.error());
            return false;
        }
        *b.out = std::move(built.value());
    }
    glGenVertexArrays(1, &emptyVao);
    glToken = token;
    glReady = true;
    return true;
}

// --- gathering the scene -------------------------------------------------------------------------------

Look Renderer::Impl::lookFor(const Material& m) {
    Look look;
    look.info = ShaderLibrary::find(m.shader);
    if (!look.info.known && warnedShaders.insert(m.shader).second) {
        Log::warning("Renderer: no shader named \"" + m.shader + "\"; material \"" + m.name +
                     "\" is drawn with Standard");
    }
    look.transparent = look.info.transparent || m.alphaMode == AlphaMode::Blend;
    return look;
}

void Renderer::Impl::gather() {
    content = {};
    opaqueBounds = {};
    for (Scene* scene : Application::current()->scenes().scenes()) {
        for (Node* root : scene->roots()) {
            root->visit(
                [&](Node& node) {
                    for (const auto& c : node.components()) {
                        if (!c->isActiveAndEnabled()) {
                            continue;
                        }
                        if (auto* m = dynamic_cast<MeshRenderer*>(c.get())) {
                            content.meshes.push_back(m);
                        } else if (auto* l = dynamic_cast<LineRenderer*>(c.get())) {
                            content.lines.push_back(l);
                        } else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
                            content.particles.push_back(p);
                        } else if (auto* li = dynamic_cast<Light*>(c.get())) {
                            content.lights.push_back(li);
                        }
                    }
                },
                false);
        }
    }
}

// --- drawing meshes ------------------------------------------------------------------------------------

namespace {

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
        for (const auto& s : studio) {
            dirTowards[dirCount] = math::normalize(q * s.towards);
            dirRadiance[dirCount++] = s.color * s.intensity * math::PI;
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

void bindTexture(const std::shared_ptr<Texture>& texture) {
    glActiveTexture(GL_TEXTURE0);
    unsigned id = texture ? gpu::texture(*texture) : 0;
    glBindTexture(GL_TEXTURE_2D, id != 0 ? id : gpu::whiteTexture());
}

void setBlending(bool blended, bool additive) {
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

} // namespace

void Renderer::Impl::drawMesh(const MeshItem& item, const RenderView& view, const StudioLighting& lighting,
                              const std::vector<Light*>& lights) {
    const gpu::Mesh* g = gpu::mesh(*item.mesh);
    if (g == nullptr || item.range.indexCount == 0) {
        return;
    }
    const Material& m = item.material ? *item.material : defaultMaterial;
    ShaderProgram* p = &lit;
    switch (item.look.info.kind) {
    case ShaderKind::Lit:
        p = &lit;
        break;
    case ShaderKind::Unlit:
        p = &unlit;
        break;
    case ShaderKind::Particle:
        p = &particle;
        break;
    case ShaderKind::ShadowReceiver:
        p = &shadow;
        break;
    }
    p->use();
    p->set("uModel", item.model);
    p->set("uViewProj", view.viewProjection);
    p->set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
    p->set("uUvTransform", Vec4(m.mainTextureScale, m.mainTextureOffset));
    p->set("uColor", m.color);
    p->set("uTexture", 0);
    p->set("uSoftDisc", 0);
    p->set("uAlphaMode", item.look.transparent ? 1 : (m.alphaMode == AlphaMode::Mask ? 2 : 0));
    p->set("uAlphaCutoff", m.alphaCutoff);
    if (p == &lit) {
        p->set("uMetallic", m.metallic);
        p->set("uSmoothness", m.smoothness);
        p->set("uDoubleSided", m.doubleSided ? 1 : 0);
        p->set("uCameraPos", view.camera->transform().position());
        p->set("uSky", srgbToLinear(lighting.sky));
        p->set("uGround", srgbToLinear(lighting.ground));
        p->set("uEnvIntensity", lighting.environment);
        setLights(*p, lights, *view.camera, lighting);
    }
    bindTexture(m.mainTexture);
    setBlending(item.look.transparent, item.look.info.additive);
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
    ++stats.drawCalls;
}

// --- lines and particles -------------------------------------------------------------------------------

void Renderer::Impl::drawLine(LineRenderer& line, const RenderView& view) {
    const int n = line.positionCount();
    if (n < 2) {
        return;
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

    scratch.clear();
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
        scratch.insert(scratch.end(), std::begin(quad), std::end(quad));
    }

    const std::shared_ptr<Material>& mat = line.sharedMaterial();
    particle.use();
    particle.set("uModel", Mat4{1.0f});
    particle.set("uViewProj", view.viewProjection);
    particle.set("uNormalMatrix", glm::mat3{1.0f});
    particle.set("uUvTransform",
                 mat ? Vec4(mat->mainTextureScale, mat->mainTextureOffset) : Vec4(1, 1, 0, 0));
    particle.set("uColor", mat ? mat->color : Color{1.0f});
    particle.set("uTexture", 0);
    particle.set("uSoftDisc", 0);
    bindTexture(mat ? mat->mainTexture : nullptr);
    const bool additive = mat && ShaderLibrary::find(mat->shader).additive;
    setBlending(true, additive);
    glDisable(GL_CULL_FACE);
    stream.draw(scratch.data(), scratch.size());
    ++stats.drawCalls;
}

void Renderer::Impl::drawParticles(const ParticleSystem& ps, const RenderView& view) {
    if (ps.particles().empty()) {
        return;
    }
    const Quat q = view.camera->transform().rotation();
    const Vec3 right = q * math::RIGHT;
    const Vec3 up = q * math::UP;
    const Mat4 toWorld = ps.worldSpace ? Mat4{1.0f} : ps.transform().localToWorld();
    const Vec3 n = -(q * math::FORWARD);
    scratch.clear();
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
        scratch.insert(scratch.end(), std::begin(quad), std::end(quad));
    }
    const std::shared_ptr<Material>& mat = ps.material;
    const bool textured = mat && mat->mainTexture && !mat->mainTexture->image().empty();
    particle.use();
    particle.set("uModel", Mat4{1.0f});
    particle.set("uViewProj", view.viewProjection);
    particle.set("uNormalMatrix", glm::mat3{1.0f});
    particle.set("uUvTransform",
                 textured ? Vec4(mat->mainTextureScale, mat->mainTextureOffset) : Vec4(1, 1, 0, 0));
    particle.set("uColor", mat ? mat->color : Color{1.0f});
    particle.set("uTexture", 0);
    particle.set("uSoftDisc", textured ? 0 : 1);
    bindTexture(textured ? mat->mainTexture : nullptr);
    setBlending(true, mat && ShaderLibrary::find(mat->shader).additive);
    glDisable(GL_CULL_FACE);
    stream.draw(scratch.data(), scratch.size());
    ++stats.drawCalls;
}

// --- studio passes -------------------------------------------------------------------------------------

void Renderer::Impl::fullscreen() {
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
}

void Renderer::Impl::drawGroundShadow(const Camera& camera, const RenderView& view) {
    if (opaqueBounds.empty()) {
        return;
    }
    const Vec3 size = opaqueBounds.size();
    // Wide enough that the soft edge reaches well beyond the model's foot.
    const float half = std::max(size.x, size.z) * 1.1f + 0.02f;
    const Vec3 c{opaqueBounds.center().x, opaqueBounds.min.y, opaqueBounds.center().z};
    const Vec3 n{0.0f, 1.0f, 0.0f};
    const Color shade{0.0f, 0.0f, 0.0f, camera.backdrop.groundShadow};
    const Vec3 a = c + Vec3(-half, 0.0f, -half);
    const Vec3 b = c + Vec3(half, 0.0f, -half);
    const Vec3 d = c + Vec3(half, 0.0f, half);
    const Vec3 e = c + Vec3(-half, 0.0f, half);
    const gpu::StreamVertex quad[6] = {
        {a, n, {0, 0}, Color{1.0f}}, {b, n, {1, 0}, Color{1.0f}}, {d, n, {1, 1}, Color{1.0f}},
        {a, n, {0, 0}, Color{1.0f}}, {d, n, {1, 1}, Color{1.0f}}, {e, n, {0, 1}, Color{1.0f}},
    };
    shadow.use();
    shadow.set("uModel", Mat4{1.0f});
    shadow.set("uViewProj", view.viewProjection);
    shadow.set("uNormalMatrix", glm::mat3{1.0f});
    shadow.set("uUvTransform", Vec4(1, 1, 0, 0));
    shadow.set("uColor", shade);
    setBlending(true, false);
    glDisable(GL_CULL_FACE);
    // Just above a floor that may lie at the same height.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    stream.draw(quad, 6);
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats.drawCalls;
}

void Renderer::Impl::runPasses(bool perCamera, const RenderView& view) {
    std::vector<PassEntry> list;
    for (const auto& p : passes) {
        if (p.perCamera == perCamera) {
            list.push_back(p);
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const PassEntry& a, const PassEntry& b) { return a.order < b.order; });
    for (const auto& p : list) {
        target.bind();
        prepareOverlayState(view);
        p.fn(view);
    }
    target.bind();
}

// --- one camera ----------------------------------------------------------------------------------------

void Renderer::Impl::drawCamera(const Camera& camera, const StudioLighting& lighting) {
    const Vec4 r = camera.pixelRect();
    RenderView view;
    view.x = static_cast<int>(std::floor(r.x));
    view.y = static_cast<int>(std::floor(r.y));
    view.width = std::max(1, static_cast<int>(std::lround(r.z)));
    view.height = std::max(1, static_cast<int>(std::lround(r.w)));
    view.camera = &camera;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.viewProjection = view.projection * view.view;
    const Vec3 camPos = camera.transform().position();

    target.bind();
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearDepth(1.0);
    const bool solid = camera.clearFlags == CameraClear::SolidColor;
    glClear(camera.clearFlags == CameraClear::DepthOnly ? GL_DEPTH_BUFFER_BIT
                                                        : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    if (solid && camera.backdrop.gradient > 0.0f) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        backdrop.use();
        backdrop.set("uColor", bg);
        backdrop.set("uGradient", camera.backdrop.gradient);
        fullscreen();
    }
    if (camera.clearFlags == CameraClear::ArBackground && camera.backgroundPass) {
        prepareOverlayState(view);
        camera.backgroundPass(view);
        target.bind();
        glViewport(view.x, view.y, view.width, view.height);
    }

    // Sort the scene into opaque and blended things for this camera.
    std::vector<MeshItem> opaque;
    std::vector<MeshItem> blendedMeshes;
    opaqueBounds = {};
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
            item.look = lookFor(item.material ? *item.material : defaultMaterial);
            item.model = model;
            item.distance = distance;
            if (item.look.transparent) {
                blendedMeshes.push_back(std::move(item));
            } else {
                if (mr->castShadows && item.look.info.kind != ShaderKind::ShadowReceiver) {
                    opaqueBounds.encapsulate(wb);
                }
                opaque.push_back(std::move(item));
            }
        }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (const MeshItem& item : opaque) {
        drawMesh(item, view, lighting, content.lights);
    }
    if (solid && !camera.orthographic && camera.backdrop.groundShadow > 0.0f) {
        drawGroundShadow(camera, view);
    }

    std::vector<Blended> blended;
    for (std::size_t i = 0; i < blendedMeshes.size(); ++i) {
        blended.push_back({blendedMeshes[i].distance, 0, i});
    }
    for (std::size_t i = 0; i < content.lines.size(); ++i) {
        const LineRenderer* l = content.lines[i];
        Vec3 centre = l->positions.empty() ? Vec3{0.0f} : l->positions.front();
        if (!l->useWorldSpace) {
            centre = l->transform().transformPoint(centre);
        }
        blended.push_back({glm::length(centre - camPos), 1, i});
    }
    for (std::size_t i = 0; i < content.particles.size(); ++i) {
        blended.push_back({glm::length(content.particles[i]->transform().position() - camPos), 2, i});
    }
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
    for (const Blended& b : blended) {
        if (b.kind == 0) {
            drawMesh(blendedMeshes[b.index], view, lighting, content.lights);
        } else if (b.kind == 1) {
            drawLine(*content.lines[b.index], view);
        } else {
            drawParticles(*content.particles[b.index], view);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);

    if (solid && camera.backdrop.vignette > 0.0f) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        vignette.use();
        vignette.set("uStrength", camera.backdrop.vignette);
        fullscreen();
    }
    runPasses(true, view);
}

// --- frames, captures and screenshots ------------------------------------------------------------------

bool Renderer::Impl::drawFrame(const StudioLighting& lighting) {
    if (drawing) {
        Log::error("Renderer: a frame was asked for while one is being drawn (from a pass?); it is skipped");
        return false;
    }
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    } guard(drawing);
    stats = {};
    if (!ensureContext() || !ensureGl()) {
        return false;
    }
    if (!target.ensure(Screen::width(), Screen::height(), options.msaaSamples)) {
        return false;
    }
    target.bind();
    glViewport(0, 0, target.width(), target.height());
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);

    gather();
    const std::vector<Camera*> cameras = Camera::allCameras();
    for (const Camera* camera : cameras) {
        drawCamera(*camera, lighting);
        ++stats.cameras;
    }
    RenderView overlay;
    overlay.width = target.width();
    overlay.height = target.height();
    runPasses(false, overlay);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // One report per kind of error: a faulty pass would otherwise flood the log every frame.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (reportedGlErrors.insert(e).second) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04x", e);
            Log::warning(std::string("Renderer: OpenGL error ") + code + " while drawing a frame");
        }
    }
    return true;
}

void Renderer::renderFrame() {
    Impl& d = *mImpl;
    if (!d.drawFrame(lighting)) {
        return;
    }
    if (d.context->hasWindow()) {
        d.target.present(d.context->drawableWidth(), d.context->drawableHeight());
    }
    mStats = d.stats;
}

Result<Image> Renderer::capture() {
    return capture(Screen::width(), Screen::height());
}

Result<Image> Renderer::capture(int width, int height) {
    if (width <= 0 || height <= 0) {
        return Result<Image>::failure("Renderer::capture(): the size must be positive, not " +
                                      std::to_string(width) + "x" + std::to_string(height));
    }
    Impl& d = *mImpl;
    Screen::ScopedSize size(width, height);
    if (!d.drawFrame(lighting)) {
        return Result<Image>::failure(
            "Renderer::capture(): nothing can be drawn (no OpenGL context; see the log)");
    }
    mStats = d.stats;
    Image img = d.target.read();
    if (img.empty()) {
        return Result<Image>::failure("Renderer::capture(): the picture could not be read back");
    }
    return Result<Image>(std::move(img));
}

bool Renderer::screenshot(const std::string& pngPath) {
    auto img = capture();
    if (!img) {
        Log::error("Screenshot " + pngPath + " failed: " + img.error());
        return false;
    }
    auto png = ImageCodec::encodePng(*img);
    if (!png) {
        Log::error("Screenshot " + pngPath + " failed: " + png.error());
        return false;
    }
    const fs::Path path(pngPath);
    if (path.has_parent_path()) {
        if (auto made = fs::createFolder(path.parent_path()); !made) {
            Log::error("Screenshot " + pngPath + " failed: " + made.error());
            return false;
        }
    }
    if (auto written = fs::writeAtomic(path, *png); !written) {
        Log::error("Screenshot " + pngPath + " failed: " + written.error());
        return false;
    }
    return true;
}

} // namespace engine
