#include "engine/render/DrawResources.h"

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"

#include <epoxy/gl.h>
#include <string>

namespace engine {

namespace {

// The source with a #define after its #version line.
std::string withDefine(std::string_view source, std::string_view define) {
    const std::size_t eol = source.find('\n') + 1;
    std::string out(source.substr(0, eol));
    out.append("#define ").append(define).append("\n").append(source.substr(eol));
    return out;
}

} // namespace

Status DrawResources::build() {
    glGenVertexArrays(1, &mEmptyVao);
    return {};
}

ShaderProgram& DrawResources::program(Kind kind) {
    ShaderProgram& p = mPrograms[kind];
    if (p.valid() || mTried[kind]) {
        return p;
    }
    mTried[kind] = true;
    struct Source {
        const char* name;
        std::string_view vs;
        std::string_view fs;
    };
    static const std::string litIbl = withDefine(shaders::LIT_FS, "IMAGE_BASED 1");
    static const Source sources[KINDS] = {
        {"lit", shaders::MESH_VS, litIbl},
        {"lit (analytic studio)", shaders::MESH_VS, shaders::LIT_FS},
        {"unlit", shaders::MESH_VS, shaders::UNLIT_FS},
        {"particle", shaders::MESH_VS, shaders::PARTICLE_FS},
        {"shadow", shaders::MESH_VS, shaders::SHADOW_FS},
        {"backdrop", shaders::FULLSCREEN_VS, shaders::BACKDROP_FS},
        {"vignette", shaders::FULLSCREEN_VS, shaders::VIGNETTE_FS},
    };
    const Source& source = sources[kind];
    if (auto built = ShaderProgram::build(source.name, source.vs, source.fs)) {
        p = std::move(built.value());
    } else {
        Log::error("Renderer: " + built.error());
    }
    return p;
}

void DrawResources::forget() {
    for (ShaderProgram& p : mPrograms) {
        p.abandon();
    }
    mTried = {};
    mEmptyVao = 0;
}

void DrawResources::destroy() {
    for (ShaderProgram& p : mPrograms) {
        p = ShaderProgram{};
    }
    mTried = {};
    if (mEmptyVao != 0) {
        glDeleteVertexArrays(1, &mEmptyVao);
        mEmptyVao = 0;
    }
}

void DrawResources::fullscreen() {
    glBindVertexArray(mEmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void DrawResources::bindTexture(const std::shared_ptr<Texture>& texture) {
    glActiveTexture(GL_TEXTURE0);
    const unsigned id = texture ? gpu::texture(*texture) : 0;
    glBindTexture(GL_TEXTURE_2D, id != 0 ? id : gpu::whiteTexture());
}

void DrawResources::setBlending(bool blended, bool additive) {
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

} // namespace engine
