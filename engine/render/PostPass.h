#pragma once

#include "engine/core/Result.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class DrawResources;
class RenderTarget;
struct RenderView;

// Smooths the edges of a camera's picture after it is drawn, where there is no multisampling: the
// picture's rectangle is copied into a texture and drawn back through the edge-smoothing program. Run
// before the camera's passes and the overlays, so that text and UI stay crisp.
class PostPass {
public:
    PostPass() = default;
    PostPass(const PostPass&) = delete;
    PostPass& operator=(const PostPass&) = delete;

    // Drops the GL names of a context that is gone; the program is compiled again when first needed.
    void forget();
    void destroy();

    // Returns false when the copy cannot be made (the driver refused it); the picture is then left as it is.
    bool smoothEdges(DrawResources& resources, const RenderView& view, const RenderTarget& target);

private:
    bool ensureProgram();
    bool ensureCopy(int width, int height);
    void destroyCopy();

    ShaderProgram mProgram;
    bool mTried = false;
    unsigned mFramebuffer = 0;
    unsigned mTexture = 0;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace engine
