/*
 * Checks image decoding, PNG encoding and halving on small pictures made in memory. PNG input
 * comes from the codec's own encoder, while JPEG input comes from a helper that calls libjpeg
 * directly. Damaged files are derived from good ones by cutting, flipping bits or rewriting the
 * header. Decoding has to report these as errors with a text.
 */
#include "engine/assets/ImageCodec.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

using engine::Image;
using engine::ImageCodec;
using engine::PixelLayout;
using engine::PngEffort;

namespace {

// A gradient, so that row and channel mix-ups show.
Image gradient(int w, int h, int channels) {
    Image img = Image::filled(w, h, channels, 0, 0, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto* p = img.pixel(x, y);
            // The cast wraps modulo 256, so in wider pictures the red value starts over: x = 7
            // gives 280, stored as 24.
            p[0] = static_cast<std::uint8_t>(x * 40);
            p[1] = static_cast<std::uint8_t>(y * 40);
            p[2] = static_cast<std::uint8_t>(200 - x * 10);
            if (channels == 4) {
                p[3] = static_cast<std::uint8_t>(100 + y);
            }
        }
    }
    return img;
}

std::string encodeJpeg(const Image& rgb) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it. The standard one ends the process on a fatal error, so this helper is only fit
    // for valid RGB input.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // A null pointer and a zero size make libjpeg allocate the output buffer itself, and the
    // caller must release it with free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = rgb.width;
    cinfo.image_height = rgb.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that has to be set first, and the quality
    // has to come after them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, but the compressor only reads the pixels.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.pixel(0, static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The pointer and size are final only after jpeg_finish_compress has flushed the last bytes,
    // so the copy waits until then.
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

std::string png(const Image& img, PngEffort effort = PngEffort::Small) {
    auto bytes = ImageCodec::encodePng(img, effort);
    // A failed encode is recorded here, and the empty string lets the calling test carry on to its
    // own checks.
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? bytes.value() : std::string();
}

// Rewrites the IHDR size and fixes its CRC, so only the size is wrong.
std::string withHeaderSize(std::string bytes, std::uint32_t w, std::uint32_t h) {
    auto put = [&](std::size_t at, std::uint32_t v) {
        bytes[at] = static_cast<char>(v >> 24);
        bytes[at + 1] = static_cast<char>(v >> 16);
        bytes[at + 2] = static_cast<char>(v >> 8);
        bytes[at + 3] = static_cast<char>(v);
    };
    // The signature takes 8 bytes and the IHDR length and type 4 each, which puts the width at 16
    // and the height at 20.
    put(16, w);
    put(20, h);
    // The CRC runs from the type at offset 12 over 4 + 13 bytes, and is itself stored at 12 + 17 =
    // 29.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    put(29, static_cast<std::uint32_t>(crc));
    return bytes;
}

TEST(ImageCodec, PngRoundTripKeepsPixelsAndChannels) {
    for (PngEffort effort : {PngEffort::Small, PngEffort::Fast}) {
        for (int channels : {3, 4}) {
            const Image src = gradient(5, 3, channels);
            auto back = ImageCodec::decode(png(src, effort));
            ASSERT_TRUE(back.ok()) << back.error();
            EXPECT_EQ(back->width, 5);
            EXPECT_EQ(back->height, 3);
            EXPECT_EQ(back->channels, channels);
            EXPECT_EQ(back->bytes, src.bytes) << channels << " channels, effort " << static_cast<int>(effort);
        }
    }
}

TEST(ImageCodec, DecodesByContentWhateverTheNameSays) {
    const Image src = Image::filled(8, 8, 3, 200, 40, 10);
    const std::string jpeg = encodeJpeg(src);
    EXPECT_EQ(ImageCodec::sniff(jpeg), engine::ImageFormat::Jpeg);
    auto img = ImageCodec::decode(jpeg);
    ASSERT_TRUE(img.ok()) << img.error();
    EXPECT_EQ(img->channels, 3);
    // JPEG is lossy even at quality 100, so the colours are compared with a tolerance of 3.
    EXPECT_NEAR(img->pixel(3, 3)[0], 200, 3);
    EXPECT_NEAR(img->pixel(3, 3)[1], 40, 3);
    EXPECT_NEAR(img->pixel(3, 3)[2], 10, 3);
}

TEST(ImageCodec, ForcedLayoutsDropOrAddAlpha) {
    auto rgb = ImageCodec::decode(png(gradient(4, 4, 4)), PixelLayout::Rgb);
    ASSERT_TRUE(rgb.ok());
    EXPECT_EQ(rgb->channels, 3);
    // The gradient at x = 2, y = 1 has red 2 * 40 and green 1 * 40, so dropping alpha must leave
    // the colours unchanged.
    EXPECT_EQ(rgb->pixel(2, 1)[0], 80);
    EXPECT_EQ(rgb->pixel(2, 1)[1], 40);

    auto rgba = ImageCodec::decode(encodeJpeg(Image::filled(4, 4, 3, 9, 9, 9)), PixelLayout::Rgba);
    ASSERT_TRUE(rgba.ok()) << rgba.error();
    EXPECT_EQ(rgba->channels, 4);
    // JPEG has no alpha, so the added channel must be fully opaque.
    EXPECT_EQ(rgba->pixel(1, 1)[3], 255);
}

TEST(ImageCodec, HostileInputIsAnErrorNeverACrash) {
    const std::string good = png(gradient(16, 16, 4));
    std::string badCrc = good;
    badCrc[good.size() / 2] ^= 0x5a; // inside the image data
    const std::string jpeg = encodeJpeg(gradient(16, 16, 3));
    // The oversized and zero-width headers carry a correct CRC, so a checksum test alone cannot
    // reject them. The last case is a start marker followed directly by an end marker, with no
    // image between.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is not an image"},
        {"PNG signature only", good.substr(0, 8)},
        {"truncated PNG", good.substr(0, good.size() / 2)},
        {"PNG with a broken CRC", badCrc},
        {"PNG claiming 100000 x 100000 pixels", withHeaderSize(good, 100000, 100000)},
        {"PNG claiming zero width", withHeaderSize(good, 0, 16)},
        {"truncated JPEG", jpeg.substr(0, 40)},
        {"JPEG markers only", std::string("\xff\xd8\xff\xd9", 4)},
    };
    for (const auto& c : cases) {
        auto r = ImageCodec::decode(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_FALSE(!r.ok() && r.error().empty()) << c.name << ": an error needs a text";
    }
}

TEST(ImageCodec, PixelLimitRefusesLargerImages) {
    // The picture has 20 * 10 = 200 pixels. The limit is inclusive, so 200 passes and 199 fails,
    // for JPEG as well as PNG.
    const std::string bytes = png(gradient(20, 10, 3));
    EXPECT_FALSE(ImageCodec::decode(bytes, PixelLayout::Source, 199).ok());
    EXPECT_TRUE(ImageCodec::decode(bytes, PixelLayout::Source, 200).ok());
    EXPECT_FALSE(ImageCodec::decode(encodeJpeg(gradient(20, 10, 3)), PixelLayout::Source, 199).ok());
}

TEST(ImageCodec, HalfSizeAveragesEachTwoByTwoBlock) {
    Image src = Image::filled(4, 2, 3, 0, 0, 0);
    const std::uint8_t reds[2][4] = {{0, 100, 10, 10}, {100, 200, 30, 50}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            src.pixel(x, y)[0] = reds[y][x];
        }
    }
    const Image half = ImageCodec::halfSize(src);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.pixel(0, 0)[0], 100); // (0 + 100 + 100 + 200) / 4
    EXPECT_EQ(half.pixel(1, 0)[0], 25);  // (10 + 10 + 30 + 50) / 4
}

TEST(ImageCodec, HalfSizeOfOddAndTinyImages) {
    // Each side is halved and rounded down but never below 1: 5 x 3 becomes 2 x 1, and 1 x 9
    // becomes 1 x 4.
    struct Case {
        int w, h, ew, eh;
    } cases[] = {{5, 3, 2, 1}, {1, 1, 1, 1}, {1, 9, 1, 4}};
    for (const auto& c : cases) {
        const Image half = ImageCodec::halfSize(Image::filled(c.w, c.h, 4, 7, 8, 9, 10));
        EXPECT_EQ(half.width, c.ew);
        EXPECT_EQ(half.height, c.eh);
        EXPECT_EQ(half.pixel(0, 0)[3], 10) << "a uniform image stays uniform";
    }
}

} // namespace
