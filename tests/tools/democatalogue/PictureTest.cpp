#include "tests/tools/democatalogue/TestCatalogue.h"
#include "tools/democatalogue/CatalogueGenerator.h"
#include "tools/democatalogue/MeshBuilder.h"
#include "tools/democatalogue/PngCodec.h"
#include "tools/democatalogue/ProductCatalogue.h"
#include "tools/democatalogue/SoftwareRasteriser.h"

#include <gtest/gtest.h>

namespace democatalogue {
namespace {

glm::vec3 pixel(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * image.channels)];
    return glm::vec3{p[0], p[1], p[2]} / 255.0f;
}

AssetModel redBox(bool hidden) {
    AssetModel model;
    const int root = model.addRoot("Box");
    MaterialDef red;
    red.name = "Red";
    red.baseColor = {0.9f, 0.1f, 0.1f, 1.0f};
    red.roughness = 1.0f;
    const int part =
        model.addPart(root, "Body", MeshBuilder::box({1.0f, 1.0f, 1.0f}), model.addMaterial(red));
    model.nodes[static_cast<std::size_t>(part)].hiddenInPicture = hidden;
    // A second, always visible part far to the side keeps the framing the same in both cases.
    MaterialDef grey = red;
    grey.name = "Grey";
    grey.baseColor = {0.5f, 0.5f, 0.5f, 1.0f};
    const int greyMaterial = model.addMaterial(grey);
    model.addPart(root, "Top", MeshBuilder::box({0.05f, 0.05f, 0.05f}), greyMaterial, {0.0f, 3.0f, 0.0f});
    model.addPart(root, "Bottom", MeshBuilder::box({0.05f, 0.05f, 0.05f}), greyMaterial, {0.0f, -3.0f, 0.0f});
    return model;
}

TEST(SoftwareRasteriser, DrawsVisibleGeometryOverTheStudioBackground) {
    const struct {
        bool hidden;
        bool redInTheMiddle;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        const RgbImage image = SoftwareRasteriser::render(redBox(c.hidden), 64, 1);
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 64);
        const glm::vec3 middle = pixel(image, 32, 32);
        EXPECT_EQ(middle.r > 2.0f * middle.g && middle.r > 2.0f * middle.b, c.redInTheMiddle)
            << "hidden " << c.hidden;
        // The corners show the light background.
        const glm::vec3 corner = pixel(image, 1, 1);
        EXPECT_GT(corner.g, 0.7f);
        EXPECT_NEAR(corner.r, corner.b, 0.1f);
    }
}

// A picture on a box face reads upright and unmirrored from outside, the way the app shows the display of
// the below-deck unit: the texture's top-left texel lands top left on screen.
TEST(SoftwareRasteriser, BoxFacesShowTheirTextureUpright) {
    RgbImage texture;
    texture.width = 2;
    texture.height = 2;
    texture.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}; // red, green / blue, white
    AssetModel model;
    const int root = model.addRoot("Panel");
    MaterialDef m;
    m.name = "Screen";
    m.roughness = 1.0f;
    m.baseColorTexture = model.addImage("Screen", PngCodec::encode(texture));
    model.addPart(root, "Box", MeshBuilder::box({1.0f, 1.0f, 1.0f}), model.addMaterial(m));
    SoftwareRasteriser::View front; // straight at the +z face
    front.yawDegrees = 180.0f;
    front.pitchDegrees = 0.0f;
    const RgbImage image = SoftwareRasteriser::render(model, 64, 1, front);
    auto dominant = [&image](int x, int y) {
        const glm::vec3 p = pixel(image, x, y);
        if (p.r > 0.5f && p.g > 0.5f && p.b > 0.5f) {
            return 'w';
        }
        return p.r > p.g && p.r > p.b ? 'r' : (p.g > p.b ? 'g' : 'b');
    };
    EXPECT_EQ(dominant(24, 24), 'r');
    EXPECT_EQ(dominant(40, 24), 'g');
    EXPECT_EQ(dominant(24, 40), 'b');
    EXPECT_EQ(dominant(40, 40), 'w');
}

TEST(SoftwareRasteriser, DownsampleAveragesBlocks) {
    RgbImage image;
    image.width = 2;
    image.height = 2;
    image.pixels = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 1};
    const RgbImage small = SoftwareRasteriser::downsample(image, 2);
    ASSERT_EQ(small.width, 1);
    EXPECT_EQ(small.pixels, (std::vector<std::uint8_t>{128, 128, 64}));
}

TEST(PngCodec, RoundTripsRgbAndRgba) {
    for (int channels : {3, 4}) {
        RgbImage image;
        image.width = 5;
        image.height = 3;
        image.channels = channels;
        for (int i = 0; i < 5 * 3 * channels; ++i) {
            image.pixels.push_back(static_cast<std::uint8_t>(i * 17));
        }
        const RgbImage back = PngCodec::decode(PngCodec::encode(image));
        EXPECT_EQ(back.width, 5);
        EXPECT_EQ(back.height, 3);
        EXPECT_EQ(back.channels, channels);
        EXPECT_EQ(back.pixels, image.pixels);
    }
    EXPECT_EQ(PngCodec::decode({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}).width, 0);
    EXPECT_TRUE(PngCodec::encode(RgbImage{}).empty());
}

TEST(CataloguePictures, ComeInBothSizesAndShowTheProduct) {
    for (const ProductSpec& product : ProductCatalogue::products()) {
        SCOPED_TRACE(product.archiveName);
        const std::string file = product.archiveName + ".png";
        const RgbImage full = PngCodec::decode(
            test::readBytes(test::generatedCatalogue() / CatalogueGenerator::PICTURE_FOLDER / file));
        const RgbImage small = PngCodec::decode(
            test::readBytes(test::generatedCatalogue() / CatalogueGenerator::SMALL_PICTURE_FOLDER / file));
        EXPECT_EQ(full.width, 512); // the tests generate small pictures
        EXPECT_EQ(small.width, 512);
        EXPECT_EQ(small.height, 512);
        // The product fills the middle: the centre differs clearly from the corner's background.
        ASSERT_GT(small.width, 0);
        const glm::vec3 corner = pixel(small, 2, 2);
        int differing = 0;
        for (int y = 192; y < 320; y += 8) {
            for (int x = 192; x < 320; x += 8) {
                differing += glm::length(pixel(small, x, y) - corner) > 0.15f ? 1 : 0;
            }
        }
        EXPECT_GT(differing, 64) << "of 256 samples in the middle";
    }
}

} // namespace
} // namespace democatalogue
