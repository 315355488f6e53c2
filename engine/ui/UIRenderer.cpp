/*
 * Draws canvases with OpenGL, overlays in one pass and the canvases of a camera in another. Each
 * canvas is meshed into one shared UIMesh and drawn at once, before the next canvas reuses it. The
 * GL objects are created on the first draw that has geometry and again when the context changes,
 * so drawing needs a current context. draw changes the blend, depth and scissor state, so other
 * rendering must not count on what it set earlier.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/GpuResources.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasMesher.h"
#include "engine/ui/UIMesh.h"

#include <cmath>
#include <cstddef>
#include <epoxy/gl.h>

namespace engine::ui {

namespace {

// The three locations match the attribute pointers set up in ensure().
constexpr const char* VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

// The UI's v runs up from a picture's bottom row; the textures are uploaded top row first.
constexpr const char* FRAGMENT = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
}
)";

} // namespace

// The token tells which context the GL names belong to; the names mean nothing in another one.
// capacity is the size in bytes of the buffer store behind vbo.
struct UIRenderer::Impl {
    ShaderProgram program;
    unsigned vao = 0;
    unsigned vbo = 0;
    std::size_t capacity = 0;
    std::weak_ptr<std::uint64_t> token;
    bool failed = false;
    UIMesh mesh;

    // Returns true when the GL objects are usable in the current context, building them if needed.
    // A failed shader build is remembered, so the error is logged once and not every frame, and
    // nothing is drawn from then on.
    bool ensure() {
        GraphicsContext* ctx = GraphicsContext::current();
        if (ctx == nullptr || failed) {
            return false;
        }
        auto t = ctx->token();
        if (program.valid() && !token.expired() && token.lock() == t.lock()) {
            return true;
        }
        // A new context: the old names belong to a context that is gone.
        program.abandon();
        vao = vbo = 0;
        // The new buffer has no storage yet; a stale capacity would skip the allocation in draw.
        capacity = 0;
        auto built = ShaderProgram::build("ui", VERTEX, FRAGMENT);
        if (!built) {
            Log::error("UIRenderer: " + built.error());
            failed = true;
            return false;
        }
        program = std::move(built.value());
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<void*>(offsetof(UIVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<void*>(offsetof(UIVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<void*>(offsetof(UIVertex, color)));
        glBindVertexArray(0);
        // Stored last, once the objects exist in this context.
        token = t;
        return true;
    }

    ~Impl() {
        // Names are deleted only in the context that made them; elsewhere the same numbers could
        // belong to other objects.
        if (!token.expired() && GraphicsContext::current() != nullptr &&
            GraphicsContext::current()->token().lock() == token.lock()) {
            glDeleteBuffers(1, &vbo);
            glDeleteVertexArrays(1, &vao);
        } else {
            program.abandon();
        }
    }
};

UIRenderer::UIRenderer() : mImpl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
UIRenderer::~UIRenderer() = default;

void UIRenderer::drawOverlays(const RenderView& view) {
    for (Canvas* c : Canvas::drawOrder()) {
        if (c->renderMode == RenderMode::ScreenSpaceOverlay) {
            CanvasMesher::build(*c, mImpl->mesh);
            draw(mImpl->mesh, *c, view);
        }
    }
}

void UIRenderer::drawForCamera(const RenderView& view) {
    for (Canvas* c : Canvas::drawOrder()) {
        // The null test matters: without it, a canvas with no drawing camera would match a view
        // with no camera.
        if (c->renderMode != RenderMode::ScreenSpaceOverlay && view.camera != nullptr &&
            c->drawingCamera() == view.camera) {
            CanvasMesher::build(*c, mImpl->mesh);
            draw(mImpl->mesh, *c, view);
        }
    }
}

void UIRenderer::draw(const UIMesh& mesh, const Canvas& canvas, const RenderView& view) {
    if (mesh.batches().empty() || !mImpl->ensure()) {
        return;
    }
    Renderer::prepareOverlayState(view);
    // One unit is one pixel with the origin at the lower left, and the wide z range keeps tilted
    // or offset graphics from being clipped.
    Mat4 projection = glm::ortho(0.0f, static_cast<float>(view.width), 0.0f, static_cast<float>(view.height),
                                 -10000.0f, 10000.0f);
    if (canvas.renderMode != RenderMode::ScreenSpaceOverlay) {
        // A projection supplied by the canvas takes precedence over the view's.
        projection = canvas.viewProjection ? canvas.viewProjection() : view.viewProjection;
    }
    // A world canvas stands in the scene: what lies in front of it hides it, but it writes no depth of
    // its own, so its graphics blend in sibling order.
    bool depthTested = canvas.renderMode == RenderMode::WorldSpace && view.camera != nullptr;
    if (depthTested) {
        glEnable(GL_DEPTH_TEST);
        // LEQUAL lets graphics in the same plane as the scene's surface pass the test.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
    }
    mImpl->program.use();
    mImpl->program.set("uProjection", projection);
    mImpl->program.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(mImpl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, mImpl->vbo);
    for (const auto& batch : mesh.batches()) {
        if (batch.vertices.empty()) {
            continue;
        }
        // The texture first: an upload may bind buffers of its own.
        unsigned tex = batch.texture != nullptr ? gpu::texture(*batch.texture) : 0;
        // White times the vertex colour is the plain colour, so untextured batches need no second
        // shader.
        glBindTexture(GL_TEXTURE_2D, tex != 0 ? tex : gpu::whiteTexture());
        glBindVertexArray(mImpl->vao);
        glBindBuffer(GL_ARRAY_BUFFER, mImpl->vbo);
        std::size_t bytes = batch.vertices.size() * sizeof(UIVertex);
        // Grows to twice the need: a batch of 3000 bytes allocates 6000, and later batches up to
        // that size reuse the store. Writing past the store would be a GL error.
        if (bytes > mImpl->capacity) {
            mImpl->capacity = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mImpl->capacity), nullptr, GL_STREAM_DRAW);
        }
        // Each batch overwrites the start of the buffer; GL runs commands in order, so earlier
        // draws still see their own vertices.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.vertices.data());
        if (batch.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // glScissor counts from the framebuffer's lower left corner, so the view's origin is
            // added.
            glScissor(view.x + static_cast<int>(std::floor(batch.clip.x)),
                      view.y + static_cast<int>(std::floor(batch.clip.y)),
                      static_cast<int>(std::ceil(batch.clip.width)),
                      static_cast<int>(std::ceil(batch.clip.height)));
        } else {
            // Needed after a clipped batch, whose rectangle would otherwise cut this one too.
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices.size()));
    }
    glDisable(GL_SCISSOR_TEST);
    if (depthTested) {
        // The depth mask also governs glClear, so leaving it off would keep the next frame's depth
        // from being cleared.
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace engine::ui
