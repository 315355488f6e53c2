/*
 * Encodes generated pictures in a varying number of bands and checks the file in two independent
 * ways. A small chunk walker takes the PNG apart, verifies the CRCs and joins the IDAT data, which
 * zlib must inflate as one stream. The codec then decodes the whole file, and its pixels must
 * equal the source. Malformed images must give an error and no file.
 */
#include "engine/assets/BandedPngEncoder.h"

#include "engine/assets/ImageCodec.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

using engine::BandedPngEncoder;
using engine::Image;

namespace {

// Flat runs and noise, so that the bands' streams hold both matches and literals.
Image picture(int w, int h, int channels) {
    Image img = Image::filled(w, h, channels, 0, 0, 0);
    // The seed depends only on the dimensions, so a given size produces the same picture on every
    // run.
    std::mt19937 noise(static_cast<unsigned>(w * h * channels));
    // Bytes 0 to 996 are noise, 997 to 2990 are flat, and noise starts again at 2991. The flat
    // value i / 4000 changes only every 4000 bytes, which gives long runs.
    for (std::size_t i = 0; i < img.bytes.size(); ++i) {
        img.bytes[i] =
            (i / 997) % 3 == 0 ? static_cast<std::uint8_t>(noise()) : static_cast<std::uint8_t>(i / 4000);
    }
    return img;
}

// PNG stores integers with the high byte first. Going through unsigned char keeps a byte of 0x80
// or more from being sign-extended into the upper bits.
std::uint32_t u32(std::string_view at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(at[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(at[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(at[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(at[3]));
}

struct Chunks {
    std::vector<std::string> types;
    std::string idat;
    bool crcsMatch = true;
};

Chunks chunksOf(std::string_view png) {
    Chunks chunks;
    // Chunks start after the 8-byte signature. Each takes 4 bytes of length, 4 of type, the data
    // and 4 of CRC, hence the step of 12 + length.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = u32(png.substr(at));
        const std::string_view typeAndData = png.substr(at + 4, 4 + length);
        chunks.types.emplace_back(typeAndData.substr(0, 4));
        if (chunks.types.back() == "IDAT") {
            chunks.idat.append(typeAndData.substr(4));
        }
        // The CRC covers the type and the data but not the length field.
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), typeAndData.size());
        chunks.crcsMatch = chunks.crcsMatch && crc == u32(png.substr(at + 8 + length));
        at += 12 + length;
    }
    return chunks;
}

} // namespace

// Read back by libpng and by zlib alone (which checks the joined stream's checksum), whatever the number of
// bands; each band is an IDAT chunk of its own and every chunk's CRC holds.
TEST(BandedPngEncoder, AnyNumberOfBandsMakesOneValidFile) {
    struct Case {
        int width, height, channels;
        unsigned bands, expectedIdats;
    };
    // The image height caps the bands: 250 rows at 32 or more each allow 7, so a request for 100
    // still yields 7 IDATs. A request for 0 yields one.
    const Case cases[] = {
        {101, 250, 3, 1, 1}, {101, 250, 4, 3, 3},
        {64, 250, 3, 7, 7},  {33, 250, 4, 100, 7}, // at least 32 rows a band
        {5, 3, 3, 4, 1},     {1, 1, 4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << "x" << c.channels << ", " << c.bands << " bands");
        const Image source = picture(c.width, c.height, c.channels);
        const auto png = BandedPngEncoder::encode(source, c.bands);
        ASSERT_TRUE(png) << png.error();
        ASSERT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

        const Chunks chunks = chunksOf(*png);
        EXPECT_TRUE(chunks.crcsMatch);
        std::vector<std::string> expected = {"IHDR"};
        expected.insert(expected.end(), c.expectedIdats, "IDAT");
        expected.emplace_back("IEND");
        EXPECT_EQ(chunks.types, expected);

        // Every row is preceded by one filter byte, so 101 RGB pixels take 304 bytes and 250 such
        // rows 76000.
        std::vector<Bytef> filtered((static_cast<std::size_t>(c.width) * c.channels + 1) * c.height);
        uLongf size = static_cast<uLongf>(filtered.size());
        EXPECT_EQ(uncompress(filtered.data(), &size, reinterpret_cast<const Bytef*>(chunks.idat.data()),
                             static_cast<uLong>(chunks.idat.size())),
                  Z_OK);
        EXPECT_EQ(size, filtered.size());

        const auto back = engine::ImageCodec::decode(*png);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back->width, c.width);
        EXPECT_EQ(back->height, c.height);
        EXPECT_EQ(back->channels, c.channels);
        EXPECT_TRUE(back->bytes == source.bytes);
    }
}

TEST(BandedPngEncoder, RefusesWhatIsNotAnRgbOrRgbaImage) {
    // Each image breaks a different rule: one claims 1 channel while holding 48 bytes for 3, one
    // is a byte short of 48, and one is default-constructed.
    Image grey = Image::filled(4, 4, 3, 1, 2, 3);
    grey.channels = 1;
    Image cut = Image::filled(4, 4, 3, 1, 2, 3);
    cut.bytes.pop_back();
    for (const Image& image : {grey, cut, Image()}) {
        const auto png = BandedPngEncoder::encode(image, 2);
        ASSERT_FALSE(png);
        EXPECT_EQ(png.error(), "PNG: not a valid RGB or RGBA image");
    }
}
