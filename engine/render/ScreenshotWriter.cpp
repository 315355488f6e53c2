#include "engine/render/ScreenshotWriter.h"

#include "engine/assets/ImageCodec.h"
#include "engine/core/Log.h"
#include "engine/store/FileSystem.h"

namespace engine {

ScreenshotWriter::~ScreenshotWriter() {
    finish();
}

bool ScreenshotWriter::writeNow(const Image& image, const std::string& pngPath) {
    auto png = ImageCodec::encodePng(image, PngEffort::Fast);
    if (!png) {
        Log::error("Screenshot " + pngPath + " failed: " + png.error());
        return false;
    }
    const fs::Path path(pngPath);
    if (path.has_parent_path()) {
        if (auto made = fs::createFolder(path.parent_path()); !made) {
            Log::error("Screenshot " + pngPath + " failed: " + made.error());
            return false;
        }
    }
    // Whole or not there, but not flushed to the disk: waiting for the disk would be most of a headless
    // run's frame, and a screenshot lost in a power cut is taken again.
    if (auto written = fs::writeReplacing(path, *png); !written) {
        Log::error("Screenshot " + pngPath + " failed: " + written.error());
        return false;
    }
    return true;
}

void ScreenshotWriter::write(Image image, std::string pngPath) {
    mPending.push_back(std::async(std::launch::async, [image = std::move(image), path = std::move(pngPath)] {
        return writeNow(image, path);
    }));
}

bool ScreenshotWriter::finish() {
    bool all = true;
    for (auto& pending : mPending) {
        all = pending.get() && all;
    }
    mPending.clear();
    return all;
}

} // namespace engine
