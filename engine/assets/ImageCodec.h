#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

// What decode() delivers: the source's own layout (RGB, or RGBA when it has alpha), or one of the two forced.
enum class PixelLayout { Source, Rgb, Rgba };

// How hard PNG encoding works at making the file small: Small for pictures that are kept or sent, Fast for
// pictures written once and looked at (screenshots), where the time counts more than the file's size: the
// quickest level, in bands on the processors the process may use (BandedPngEncoder).
enum class PngEffort { Small, Fast };

// PNG and JPEG decoding by content (never by file name), PNG encoding, bilinear resampling. Every failure,
// hostile input included (truncated data, a bad checksum, absurd dimensions), is an error result.
class ImageCodec {
public:
    // Larger images are refused before their pixels are allocated.
    static constexpr std::int64_t DEFAULT_MAX_PIXELS = 32LL * 1024 * 1024;

    [[nodiscard]] static ImageFormat sniff(std::string_view bytes);
    [[nodiscard]] static Result<Image> decode(std::string_view bytes,
                                              PixelLayout layout = PixelLayout::Source,
                                              std::int64_t maxPixels = DEFAULT_MAX_PIXELS);
    [[nodiscard]] static Result<std::string> encodePng(const Image& image,
                                                       PngEffort effort = PngEffort::Small);

    // Bilinear resampling to width x height (each at least 1); keeps the channel count.
    [[nodiscard]] static Image resample(const Image& image, int width, int height);
    // Half the width and height, rounded down, at least 1.
    [[nodiscard]] static Image halfSize(const Image& image);
    // Same pixels with the alpha channel dropped or added (opaque).
    [[nodiscard]] static Image convert(const Image& image, int channels);
};

} // namespace engine
