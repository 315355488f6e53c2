// Any bytes: decoding either succeeds with a consistent image or fails with a text.
#include "engine/assets/ImageCodec.h"

#include <cstdlib>

// Decodes the same bytes once per pixel layout and aborts on a refusal without text or a wrong
// buffer size: 2 by 3 pixels with 4 channels must hold 24 bytes. Accepted images are also halved,
// to exercise that code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (auto layout : {engine::PixelLayout::Source, engine::PixelLayout::Rgb, engine::PixelLayout::Rgba}) {
        auto image = engine::ImageCodec::decode(bytes, layout, 4 * 1024 * 1024);
        if (image.ok()) {
            const auto& img = image.value();
            if (img.bytes.size() != static_cast<std::size_t>(img.width) * img.height * img.channels) {
                std::abort();
            }
            (void)engine::ImageCodec::halfSize(img);
        } else if (image.error().empty()) {
            std::abort();
        }
    }
    return 0;
}
