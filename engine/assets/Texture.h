#pragma once

#include "engine/assets/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace engine {

enum class TextureWrap { Repeat, Clamp };

// A CPU image that a renderer uploads lazily. Headless runs never create the GPU side, so everything the app
// does with textures (size, pixels, replacing them) works without a window.
class Texture {
public:
    Texture() = default;
    explicit Texture(Image image, std::string name = {}) : name(std::move(name)), mImage(std::move(image)) {}

    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = false;

    [[nodiscard]] int width() const { return mImage.width; }
    [[nodiscard]] int height() const { return mImage.height; }
    [[nodiscard]] const Image& image() const { return mImage; }
    // Replaces the pixels; the renderer sees the new version and uploads again.
    void setImage(Image image) {
        mImage = std::move(image);
        ++mVersion;
    }
    // Bumps the version after pixels were changed in place through editImage().
    Image& editImage() {
        ++mVersion;
        return mImage;
    }
    [[nodiscard]] std::uint64_t version() const { return mVersion; }

    // Owned by the renderer: its GPU object for this texture and the version it uploaded. Null until drawn.
    mutable std::shared_ptr<void> gpu;
    mutable std::uint64_t gpuVersion = 0;

private:
    Image mImage;
    std::uint64_t mVersion = 1;
};

} // namespace engine
