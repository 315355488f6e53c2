/*
 * Builds sprites from textures and draws the built-in shapes on the CPU. Each shape passes a
 * signed distance function to shapeTexture, which turns distance into the alpha of a white square,
 * and fromTexture wraps the result. A shape is built on its first call and kept in a static, so
 * callers share one Sprite and a change to it shows everywhere.
 */
#include "engine/ui/Sprite.h"

#include "engine/assets/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::shared_ptr<Sprite> Sprite::fromTexture(std::string name, std::shared_ptr<Texture> texture, Vec4 border) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    if (texture) {
        // Read before the move below empties the pointer; without a texture the size stays zero.
        s->pixelSize = Vec2(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    }
    s->texture = std::move(texture);
    s->border = border;
    return s;
}

namespace {

// Coverage of a shape given by its signed distance (negative inside), anti-aliased over one pixel.
template <class Distance> std::shared_ptr<Texture> shapeTexture(int size, const char* name, Distance&& dist) {
    // White even where alpha is zero, so filtering across the edge brings in no dark fringe.
    Image img = Image::filled(size, size, 4, 255, 255, 255, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = dist(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // A pixel centre on the outline (d = 0) gets 0.5, half a pixel inside gets 1, half a
            // pixel outside gets 0.
            float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            img.pixel(x, y)[3] = unitToByte(a);
        }
    }
    auto tex = std::make_shared<Texture>(std::move(img), name);
    tex->wrap = TextureWrap::Clamp;
    // Shapes are drawn far smaller than their texture (a 128-pixel disc as a 20-pixel knob); sampled
    // without mipmaps, the one-pixel soft edge falls between the samples and the outline turns jagged.
    tex->mipmaps = true;
    return tex;
}

} // namespace

std::shared_ptr<Sprite> Sprite::circle() {
    static std::shared_ptr<Sprite> sprite = [] {
        constexpr int N = 128;
        auto tex = shapeTexture(N, "UI/Circle", [](float x, float y) {
            float c = N * 0.5f;
            // Radius 63 in a half-size of 64 keeps the soft edge inside the texture.
            return std::hypot(x - c, y - c) - (c - 1.0f);
        });
        return fromTexture("Circle", tex);
    }();
    return sprite;
}

std::shared_ptr<Sprite> Sprite::ring() {
    static std::shared_ptr<Sprite> sprite = [] {
        constexpr int N = 128;
        auto tex = shapeTexture(N, "UI/Ring", [](float x, float y) {
            float c = N * 0.5f;
            float r = std::hypot(x - c, y - c);
            // Distance to a circle of radius 54, less 8: a band from 46 to 62.
            return std::abs(r - (c - 10.0f)) - 8.0f;
        });
        return fromTexture("Ring", tex);
    }();
    return sprite;
}

std::shared_ptr<Sprite> Sprite::roundedRect() {
    static std::shared_ptr<Sprite> sprite = [] {
        constexpr int N = 64;
        constexpr float R = 24.0f;
        auto tex = shapeTexture(N, "UI/RoundedRect", [](float x, float y) {
            float c = N * 0.5f;
            // The inner box reaches 7 from the centre (32 - 1 - 24) and the radius adds 24, so a
            // side lies at 31.
            float qx = std::abs(x - c) - (c - 1.0f - R);
            float qy = std::abs(y - c) - (c - 1.0f - R);
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            return outside + std::min(std::max(qx, qy), 0.0f) - R;
        });
        // A border of 26 holds margin and corner, leaving 12 of the 64 pixels to stretch.
        return fromTexture("RoundedRect", tex, Vec4(R + 2.0f));
    }();
    return sprite;
}

} // namespace engine::ui
