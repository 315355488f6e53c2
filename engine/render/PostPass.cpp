/*
 * Smooths a picture by copying its rectangle to a texture and drawing it back through a shader,
 * since a target cannot safely be sampled while it is drawn to. The program and the copy are made
 * on first use and kept. When either is unavailable, the picture stays untouched.
 */
#include "engine/render/PostPass.h"

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/DrawResources.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

namespace engine {

// The program is compiled with the first picture that is smoothed: the first frames, the splash and the
// lists, have no camera picture to smooth.
bool PostPass::ensureProgram() {
    if (mProgram.valid() || mTried) {
        return mProgram.valid();
    }
    // Set before building, so a failed build is logged once and not retried until forget() or
    // destroy() clears the flag.
    mTried = true;
    auto built = ShaderProgram::build("edge smoothing", shaders::FULLSCREEN_VS, shaders::EDGE_SMOOTHING_FS);
    if (!built) {
        // Without it the pictures are drawn as they are.
        Log::error("Renderer: " + built.error());
        return false;
    }
    mProgram = std::move(built.value());
    return true;
}

void PostPass::forget() {
    mTried = false;
    // No GL delete calls here: the names belonged to the lost context and could match live objects
    // in the next one. destroy() does delete, so it needs its context current.
    mProgram.abandon();
    mFramebuffer = mTexture = 0;
    mWidth = mHeight = 0;
}

void PostPass::destroy() {
    mTried = false;
    mProgram = ShaderProgram{};
    destroyCopy();
}

void PostPass::destroyCopy() {
    if (mFramebuffer != 0) {
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteTextures(1, &mTexture);
    }
    mFramebuffer = mTexture = 0;
    mWidth = mHeight = 0;
}

bool PostPass::ensureCopy(int width, int height) {
    // A larger copy is reused: one of 1280x720 also serves a 640x360 view, which fills only its
    // corner.
    if (mFramebuffer != 0 && width <= mWidth && height <= mHeight) {
        return true;
    }
    destroyCopy();
    mWidth = width;
    mHeight = height;
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        destroyCopy();
    }
    return ok;
}

bool PostPass::smoothEdges(DrawResources& resources, const RenderView& view, const RenderTarget& target) {
    // Multisampling is tested first, so such targets never cause a compile or an allocation.
    if (target.samples() > 1 || !ensureProgram() || !ensureCopy(target.width(), target.height())) {
        return false;
    }
    // The camera's rectangle into the copy's bottom-left corner, then back through the program.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFramebuffer);
    // The scissor test also clips blits, so a leftover rectangle would cut the copy short.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(view.x, view.y, view.x + view.width, view.y + view.height, 0, 0, view.width,
                      view.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The blit setup, and ensureCopy() when it allocates, change the framebuffer binding, so the
    // target must be bound again before drawing.
    target.bind();
    glViewport(view.x, view.y, view.width, view.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Alpha writes are off, so the target keeps the alpha it had.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    mProgram.use();
    mProgram.set("uSource", 0);
    // The last valid texel of the copied rectangle, (639, 359) for a 640x360 view; texels beyond
    // it may be left from a larger view.
    mProgram.set("uLast", glm::ivec2(view.width - 1, view.height - 1));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    resources.fullscreen();
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

} // namespace engine
