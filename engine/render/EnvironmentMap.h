#pragma once

#include "engine/render/StudioEnvironment.h"

#include <memory>

namespace engine {

// The studio environment as an OpenGL cube map with its prefiltered mip chain (RGB half floats), uploaded
// once in the current context.
class EnvironmentMap {
public:
    EnvironmentMap() = default;
    EnvironmentMap(const EnvironmentMap&) = delete;
    EnvironmentMap& operator=(const EnvironmentMap&) = delete;

    // The texture for environment, uploaded on first use; 0 before upload() is called.
    unsigned upload(const StudioEnvironment& environment);
    [[nodiscard]] unsigned texture() const { return mTexture; }
    // The mip level that holds roughness 1.
    [[nodiscard]] float maxLod() const { return mMaxLod; }

    void forget() {
        mTexture = 0;
        mUploaded = nullptr;
    }
    void destroy();

private:
    unsigned mTexture = 0;
    float mMaxLod = 0.0f;
    const StudioEnvironment* mUploaded = nullptr;
};

} // namespace engine
