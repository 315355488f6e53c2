#pragma once

#include "engine/assets/Texture.h"
#include "engine/core/Result.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ShaderProgram.h"

#include <memory>

namespace engine {

// The programs and buffers that the renderer's drawing passes share, made in one context. A context that
// is gone takes its objects with it: forget() drops the names without a GL call, destroy() deletes them
// in the current context.
class DrawResources {
public:
    DrawResources() = default;
    DrawResources(const DrawResources&) = delete;
    DrawResources& operator=(const DrawResources&) = delete;

    Status build();
    void forget();
    void destroy();

    // The lit program with the studio environment map, and without it (the analytic studio).
    ShaderProgram litImageBased;
    ShaderProgram litAnalytic;
    ShaderProgram unlit;
    ShaderProgram particle;
    ShaderProgram shadow;
    ShaderProgram backdrop;
    ShaderProgram vignette;
    gpu::StreamBuffer stream;

    // Draws one triangle over the viewport with the bound program.
    void fullscreen();
    // The texture on unit 0 (white when there is none or it is empty).
    static void bindTexture(const std::shared_ptr<Texture>& texture);
    // Blending for a see-through surface (no depth writes) or none for an opaque one.
    static void setBlending(bool blended, bool additive);

private:
    unsigned mEmptyVao = 0;
};

} // namespace engine
