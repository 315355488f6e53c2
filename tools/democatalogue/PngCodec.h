#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace democatalogue {

// An 8-bit RGB or RGBA image, rows from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<std::uint8_t> pixels;
};

class PngCodec {
public:
    // PNG bytes of the image; empty when libpng refuses it.
    static std::vector<std::uint8_t> encode(const RgbImage& image);
    // The image a PNG holds (8-bit RGB or RGBA); width 0 when the bytes are no PNG.
    static RgbImage decode(const std::vector<std::uint8_t>& png);
};

} // namespace democatalogue
