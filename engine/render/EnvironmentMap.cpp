#include "engine/render/EnvironmentMap.h"

#include <epoxy/gl.h>

namespace engine {

unsigned EnvironmentMap::upload(const StudioEnvironment& environment) {
    if (mTexture != 0 && mUploaded == &environment) {
        return mTexture;
    }
    destroy();
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, mTexture);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int level = 0; level < environment.levels(); ++level) {
        const int size = environment.size(level);
        for (int face = 0; face < StudioEnvironment::FACES; ++face) {
            glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGB16F, size,
                         size, 0, GL_RGB, GL_FLOAT, environment.face(level, face).data());
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, environment.levels() - 1);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    }
    // Filtering across the faces' edges, so the small rough levels show no seams.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    mMaxLod = static_cast<float>(environment.levels() - 1);
    mUploaded = &environment;
    return mTexture;
}

void EnvironmentMap::destroy() {
    if (mTexture != 0) {
        glDeleteTextures(1, &mTexture);
    }
    mTexture = 0;
    mUploaded = nullptr;
}

} // namespace engine
