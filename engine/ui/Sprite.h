#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace engine::ui {

// A named region of a texture. border (left, bottom, right, top, in pixels) is kept unscaled when an image
// draws the sprite sliced.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    Vec2 pixelSize{0.0f};
    Vec4 border{0.0f};

    static std::shared_ptr<Sprite> fromTexture(std::string name, std::shared_ptr<Texture> texture,
                                               Vec4 border = Vec4(0.0f));
    // Built-in shapes, drawn once on the CPU: a white disc and a white rounded rectangle (sliced).
    static std::shared_ptr<Sprite> circle();
    static std::shared_ptr<Sprite> roundedRect();
    // A white ring (progress circles and spinners).
    static std::shared_ptr<Sprite> ring();
};

} // namespace engine::ui
