#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// A share in 0..1 (clamped) as a byte, to the nearest. Pictures drawn at launch convert every texel: a
// call of std::lround per channel was a tenth of their time.
[[nodiscard]] inline std::uint8_t unitToByte(float share) {
    return static_cast<std::uint8_t>(std::clamp(share, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Decoded pixels, rows top to bottom, tightly packed, 8 bits per channel. channels is 3 (RGB) or 4 (RGBA).
struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> bytes;

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0 || bytes.empty(); }
    // A positive size, 3 or 4 channels, and exactly the bytes they take: what an encoder can write.
    [[nodiscard]] bool valid() const {
        return width > 0 && height > 0 && (channels == 3 || channels == 4) &&
               bytes.size() == rowBytes() * static_cast<std::size_t>(height);
    }
    [[nodiscard]] std::size_t rowBytes() const { return static_cast<std::size_t>(width) * channels; }
    [[nodiscard]] std::uint8_t* pixel(int x, int y) {
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
    [[nodiscard]] const std::uint8_t* pixel(int x, int y) const {
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }

    // A width x height image filled with one colour (channels 3 ignore a).
    static Image filled(int width, int height, int channels, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t a = 255) {
        Image img;
        img.width = width;
        img.height = height;
        img.channels = channels;
        img.bytes.resize(static_cast<std::size_t>(width) * height * channels);
        for (std::size_t i = 0; i < img.bytes.size(); i += channels) {
            img.bytes[i] = r;
            img.bytes[i + 1] = g;
            img.bytes[i + 2] = b;
            if (channels == 4) {
                img.bytes[i + 3] = a;
            }
        }
        return img;
    }
};

} // namespace engine
