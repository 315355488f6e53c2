/*
 * Paints textures on the CPU by evaluating a coverage function over a square from -1 to 1 and
 * storing the result as alpha over white. Shapes are built from signed distances, negative inside,
 * which inside() turns into a soft edge; on such distances max() intersects two shapes and min()
 * joins them. Each public method keeps its picture in a function-local static, so later calls
 * share the first one.
 */
#include "app/ar/ARPictures.h"

#include "engine/assets/Texture.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace app {

namespace {

// A white picture whose alpha at each pixel centre is coverage(u, v), u and v in [-1, 1] (v up).
std::shared_ptr<engine::Texture> paint(const char* name, int size,
                                       const std::function<float(float, float)>& coverage) {
    // The colour is white even where alpha is zero, so filtering and mipmaps do not darken the
    // edges.
    engine::Image image = engine::Image::filled(size, size, 4, 255, 255, 255, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampled at pixel centres: with size 128, x 0 gives about -0.992 and x 127 about
            // 0.992, symmetric about zero.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f;
            const float a = std::clamp(coverage(u, v), 0.0f, 1.0f);
            image.pixel(x, y)[3] = engine::unitToByte(a);
        }
    }
    auto texture = std::make_shared<engine::Texture>(std::move(image), name);
    texture->wrap = engine::TextureWrap::Clamp;
    texture->mipmaps = true;
    return texture;
}

// Anti-aliased edge: 1 inside (d < 0), 0 outside, over about a pixel of width w.
float inside(float d, float w) {
    // Half coverage lies exactly on the edge; a d of -w/2 gives 1 and of w/2 gives 0.
    return std::clamp(0.5f - d / w, 0.0f, 1.0f);
}

} // namespace

std::shared_ptr<engine::Texture> ARPictures::ripple() {
    static const std::shared_ptr<engine::Texture> texture = paintRipple();
    return texture;
}

std::shared_ptr<engine::Texture> ARPictures::paintRipple() {
    constexpr int SIZE = 512;
    const float px = 2.0f / SIZE;
    const auto coverage = [px](float u, float v) {
        const float r = std::hypot(u, v);
        if (r > 1.0f) {
            return 0.0f;
        }
        // The ring runs from 0.925 to 0.985 of the radius, so its soft edge ends before the
        // picture's border.
        const float ring = inside(std::abs(r - 0.955f) - 0.03f, px * 1.5f);
        // Dots every 1/24 of the radius, denser towards the rim.
        const float cell = 1.0f / 24.0f;
        // The signed distance to the nearest multiple of cell, which puts a dot on each grid
        // crossing, the centre included.
        const float du = std::remainder(u, cell);
        const float dv = std::remainder(v, cell);
        const float dot = inside(std::hypot(du, dv) - cell * 0.14f, px * 1.5f);
        // The r * r factor fades the dots inwards: up to 0.55 at the rim, about 0.14 at half the
        // radius.
        return std::max(ring, dot * 0.55f * r * r);
    };
    // The pattern is the same in the four quarters (mirrored across both axes): one is computed.
    engine::Image image = engine::Image::filled(SIZE, SIZE, 4, 255, 255, 255, 0);
    // SIZE must be even for the mirrored writes to cover each pixel once: x 0 pairs with 511 and
    // 255 with 256.
    constexpr int HALF = SIZE / 2;
    for (int y = 0; y < HALF; ++y) {
        for (int x = 0; x < HALF; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(SIZE) * 2.0f - 1.0f;
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(SIZE) * 2.0f;
            const std::uint8_t a = engine::unitToByte(coverage(u, v));
            image.pixel(x, y)[3] = a;
            image.pixel(SIZE - 1 - x, y)[3] = a;
            image.pixel(x, SIZE - 1 - y)[3] = a;
            image.pixel(SIZE - 1 - x, SIZE - 1 - y)[3] = a;
        }
    }
    auto texture = std::make_shared<engine::Texture>(std::move(image), "AR ripple");
    texture->wrap = engine::TextureWrap::Clamp;
    texture->mipmaps = true;
    return texture;
}

std::shared_ptr<engine::ui::Sprite> ARPictures::arrow() {
    constexpr int SIZE = 128;
    const float px = 2.0f / SIZE;
    static const auto sprite = engine::ui::Sprite::fromTexture(
        "AR arrow", paint("AR arrow", SIZE, [px](float u, float v) {
            // A head pointing down (tip at v = -0.9, wide at v = -0.1) under a shaft.
            const float head = std::max(std::abs(u) - (v + 0.9f) * 0.95f, v + 0.1f);
            const float headShape = std::max(head, -(v + 0.9f));
            // The shaft reaches down to -0.2 and the head up to -0.1; the overlap keeps the joined
            // arrow free of a gap.
            const float shaft = std::max(std::abs(u) - 0.24f, std::max(-0.2f - v, v - 0.85f));
            return inside(std::min(headShape, shaft), px * 1.5f);
        }));
    return sprite;
}

std::shared_ptr<engine::ui::Sprite> ARPictures::softDisc() {
    static const auto sprite =
        engine::ui::Sprite::fromTexture("AR soft disc", paint("AR soft disc", 128, [](float u, float v) {
                                            // Full up to a radius of 0.2, then a smoothstep down
                                            // to zero at 1, squared for a lighter rim: radius 0.6
                                            // gives t 0.5, a 0.5 and alpha 0.25.
                                            const float t =
                                                std::clamp((std::hypot(u, v) - 0.2f) / 0.8f, 0.0f, 1.0f);
                                            const float a = 1.0f - t * t * (3.0f - 2.0f * t);
                                            return a * a;
                                        }));
    return sprite;
}

} // namespace app
