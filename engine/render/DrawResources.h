#pragma once

#include "engine/assets/Texture.h"
#include "engine/core/Result.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ShaderProgram.h"

#include <array>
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

    // The programs are compiled when first drawn with: a software rasteriser takes milliseconds for each,
    // and the first pictures (the splash, a list) need only a few. One that does not compile is logged
    // once and stays invalid (its draws draw nothing).
    // The lit program with the studio environment map, and without it (the analytic studio).
    ShaderProgram& litImageBased() { return program(LitImageBased); }
    ShaderProgram& litAnalytic() { return program(LitAnalytic); }
    ShaderProgram& unlit() { return program(Unlit); }
    ShaderProgram& particle() { return program(Particle); }
    ShaderProgram& shadow() { return program(Shadow); }
    ShaderProgram& backdrop() { return program(Backdrop); }
    ShaderProgram& vignette() { return program(Vignette); }
    gpu::StreamBuffer stream;

    // Draws one triangle over the viewport with the bound program.
    void fullscreen();
    // The texture on unit 0 (white when there is none or it is empty).
    static void bindTexture(const std::shared_ptr<Texture>& texture);
    // Blending for a see-through surface (no depth writes) or none for an opaque one.
    static void setBlending(bool blended, bool additive);

private:
    enum Kind { LitImageBased, LitAnalytic, Unlit, Particle, Shadow, Backdrop, Vignette, KINDS };
    ShaderProgram& program(Kind kind);

    std::array<ShaderProgram, KINDS> mPrograms;
    std::array<bool, KINDS> mTried{};
    unsigned mEmptyVao = 0;
};

} // namespace engine
