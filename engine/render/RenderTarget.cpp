/*
 * Manages the renderbuffers and framebuffers of an offscreen picture and moves that picture to
 * memory or to a window. ensure() has to succeed first; bind() then directs drawing here, and
 * read() or present() resolves the samples before using the result. Without multisampling the
 * resolve names are the draw names, so resolving costs nothing. The context pointer and its token
 * together tell whether the stored GL names still mean anything.
 */
#include "engine/render/RenderTarget.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>
#include <vector>

namespace engine {

RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::release() {
    // GL names may be deleted only in the context they came from. The token shows that it still
    // exists, the pointer comparison that it is the current one; otherwise the names are dropped
    // without a GL call.
    if (mDrawFbo != 0 && !mToken.expired() && GraphicsContext::current() == mContext) {
        glDeleteFramebuffers(1, &mDrawFbo);
        glDeleteRenderbuffers(1, &mColor);
        glDeleteRenderbuffers(1, &mDepth);
        // A single-sampled target has equal names here, and those were deleted above.
        if (mResolveFbo != mDrawFbo) {
            glDeleteFramebuffers(1, &mResolveFbo);
            glDeleteRenderbuffers(1, &mResolveColor);
        }
    }
    // Zero marks the target as empty, which ensure(), read() and present() test for.
    mDrawFbo = mResolveFbo = mColor = mDepth = mResolveColor = 0;
    mWidth = mHeight = mSamples = 0;
}

bool RenderTarget::ensure(int width, int height, int samples) {
    width = std::max(1, width);
    height = std::max(1, height);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The count is lowered before it is compared below. With a maximum of 4, a request for 8
    // becomes 4 and matches the existing buffers, instead of rebuilding them on every call.
    // Requests for 1 and 0 both become 0.
    samples = maxSamples < 2 || samples < 2 ? 0 : std::min(samples, static_cast<int>(maxSamples));
    const bool sameContext = !mToken.expired() && GraphicsContext::current() == mContext;
    if (mDrawFbo != 0 && sameContext && width == mWidth && height == mHeight && samples == mSamples) {
        return true;
    }
    if (!sameContext) {
        mDrawFbo = 0; // names of a context that is gone are simply forgotten
    }
    release();
    mContext = GraphicsContext::current();
    // With no current context the token stays empty and counts as expired, so the next call does
    // not take the buffers for usable ones.
    mToken = mContext != nullptr ? mContext->token() : std::weak_ptr<std::uint64_t>{};
    mWidth = width;
    mHeight = height;
    mSamples = samples;

    glGenFramebuffers(1, &mDrawFbo);
    glGenRenderbuffers(1, &mColor);
    glGenRenderbuffers(1, &mDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, mColor);
    // A sample count of 0 makes this the same as glRenderbufferStorage(), so one path serves both
    // kinds. Colour and depth must have equal counts for the framebuffer to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, mDrawFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepth);
    const bool drawOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // A single-sampled picture is read and presented from where it was drawn: a copy would cost its
    // memory and, on a software rasteriser, a blit pipeline compiled before the first picture.
    bool resolveOk = true;
    if (samples == 0) {
        mResolveFbo = mDrawFbo;
        mResolveColor = mColor;
    } else {
        glGenFramebuffers(1, &mResolveFbo);
        glGenRenderbuffers(1, &mResolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, mResolveColor);
        // No depth buffer on this side: only colour is resolved.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, mResolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mResolveColor);
        resolveOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // After a rebuild the default framebuffer is bound, whereas the early return above leaves the
    // binding alone. Callers therefore call bind() before they draw.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!drawOk || !resolveOk) {
        Log::error("RenderTarget: the driver refused a " + std::to_string(width) + "x" +
                   std::to_string(height) + " framebuffer with " + std::to_string(samples) + " samples");
        // Leaves the target empty rather than half built; the next ensure() starts afresh.
        release();
        return false;
    }
    return true;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, mDrawFbo);
}

void RenderTarget::resolve() {
    // Also true for an empty target, where both names are 0.
    if (mResolveFbo == mDrawFbo) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mDrawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mResolveFbo);
    // Source and destination rectangles have to be the same size when the source is multisampled,
    // which is why present() scales in a second blit.
    glBlitFramebuffer(0, 0, mWidth, mHeight, 0, 0, mWidth, mHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

Image RenderTarget::read() {
    Image img;
    // The caller gets an empty image when there are no buffers.
    if (mDrawFbo == 0) {
        return img;
    }
    resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mResolveFbo);
    img.width = mWidth;
    img.height = mHeight;
    img.channels = 3;
    // Rows are tightly packed. A picture 5 pixels wide has rows of 15 bytes; the default pack
    // alignment of 4 would pad them to 16 and write past the end of the buffer.
    const std::size_t row = static_cast<std::size_t>(mWidth) * 3;
    img.bytes.resize(row * mHeight);
    // Read as RGB into the picture itself, then turned top row first: no second frame-sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, mWidth, mHeight, GL_RGB, GL_UNSIGNED_BYTE, img.bytes.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> spare(row);
    // OpenGL delivers the bottom row first, so rows are exchanged from the outside in. With a
    // height of 5, rows 0 and 4 and rows 1 and 3 change places and row 2 stays.
    for (int y = 0; y < mHeight / 2; ++y) {
        std::uint8_t* top = img.bytes.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = img.bytes.data() + static_cast<std::size_t>(mHeight - 1 - y) * row;
        std::memcpy(spare.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, spare.data(), row);
    }
    return img;
}

void RenderTarget::present(int windowWidth, int windowHeight) {
    if (mDrawFbo == 0) {
        return;
    }
    resolve();
    // Fit the picture into the window, keeping its aspect (a simulated device screen may differ).
    const float scale =
        std::min(static_cast<float>(windowWidth) / mWidth, static_cast<float>(windowHeight) / mHeight);
    // Adding 0.5 rounds to the nearest pixel. An 800 x 600 picture in a 1000 x 600 window has
    // scale 1, stays 800 x 600 and starts at x = 100, with a bar of 100 pixels on either side.
    const int w = static_cast<int>(mWidth * scale + 0.5f);
    const int h = static_cast<int>(mHeight * scale + 0.5f);
    const int x = (windowWidth - w) / 2;
    const int y = (windowHeight - h) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test would clip both the clear and the blit to the window.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowWidth, windowHeight);
    // Clearing is needed only where bars remain; otherwise the blit covers the whole window.
    if (w != windowWidth || h != windowHeight) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mResolveFbo);
    // An unscaled copy takes the pixels as they are; filtering is used only when the size changes.
    glBlitFramebuffer(0, 0, mWidth, mHeight, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      w == mWidth && h == mHeight ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine
