#pragma once

#include "engine/assets/Image.h"
#include "engine/render/GraphicsContext.h"

#include <memory>

namespace engine {

// An offscreen framebuffer: colour and depth that the renderer draws into; when multisampled, resolved into
// a single-sampled colour buffer for reading back or for copying onto a window. Lives in the context that
// was current when it was first sized.
class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget();

    // (Re)creates the buffers when the size, the sample count or the context changed; a count the context
    // cannot give is lowered to what it can (0 where it has no multisampling). Returns false when the
    // driver refuses the framebuffer.
    bool ensure(int width, int height, int samples);
    void bind() const;
    // The framebuffer drawn into (multisampled when samples() > 1).
    [[nodiscard]] unsigned framebuffer() const { return mDrawFbo; }
    [[nodiscard]] int width() const { return mWidth; }
    [[nodiscard]] int height() const { return mHeight; }
    [[nodiscard]] int samples() const { return mSamples; }

    // Resolves and reads the picture: RGB, top row first.
    [[nodiscard]] Image read();
    // Resolves and copies onto the window's back buffer, scaled to fit with black borders.
    void present(int windowWidth, int windowHeight);

private:
    void release();
    void resolve();

    int mWidth = 0;
    int mHeight = 0;
    int mSamples = 0;
    unsigned mDrawFbo = 0;
    unsigned mColor = 0;
    unsigned mDepth = 0;
    unsigned mResolveFbo = 0;
    unsigned mResolveColor = 0;
    GraphicsContext* mContext = nullptr;
    std::weak_ptr<std::uint64_t> mToken;
};

} // namespace engine
