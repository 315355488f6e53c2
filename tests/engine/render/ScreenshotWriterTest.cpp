// Frames handed to the writer are written in the background: every file is there, whole, once finish()
// returns, and a file that cannot be written makes finish() say so.

#include "engine/render/ScreenshotWriter.h"

#include "engine/assets/ImageCodec.h"
#include "engine/core/Log.h"
#include "engine/store/FileSystem.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace engine;

Image gradient(int width, int height, std::uint8_t blue) {
    Image img = Image::filled(width, height, 3, 0, 0, blue);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            img.pixel(x, y)[0] = static_cast<std::uint8_t>(x * 255 / width);
            img.pixel(x, y)[1] = static_cast<std::uint8_t>(y * 255 / height);
        }
    }
    return img;
}

TEST(ScreenshotWriterTest, WritesEveryFrameHandedOverBeforeFinishReturns) {
    const auto dir = std::filesystem::temp_directory_path() / ("shot-writer-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::vector<Image> frames;
    ScreenshotWriter writer;
    for (int i = 0; i < 4; ++i) {
        frames.push_back(gradient(64 + i, 48, static_cast<std::uint8_t>(i * 60)));
        writer.write(frames.back(), (dir / "nested" / ("frame-" + std::to_string(i) + ".png")).string());
    }
    ASSERT_TRUE(writer.finish());
    for (int i = 0; i < 4; ++i) {
        auto bytes = fs::readAll(dir / "nested" / ("frame-" + std::to_string(i) + ".png"));
        ASSERT_TRUE(bytes.ok()) << i;
        auto decoded = ImageCodec::decode(*bytes, PixelLayout::Rgb);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(decoded->width, frames[static_cast<std::size_t>(i)].width);
        EXPECT_EQ(decoded->bytes, frames[static_cast<std::size_t>(i)].bytes) << i;
    }
    // Nothing is left behind under a temporary name.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "nested")) {
        ++files;
    }
    EXPECT_EQ(files, 4);
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotWriterTest, AFileThatCannotBeWrittenFailsFinish) {
    LogCapture log;
    ScreenshotWriter writer;
    writer.write(gradient(8, 8, 0), "/proc/no-such-place/frame.png");
    EXPECT_FALSE(writer.finish());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Screenshot /proc/no-such-place/frame.png failed"));
    // Once waited for, it is not counted again.
    EXPECT_TRUE(writer.finish());
}

} // namespace
