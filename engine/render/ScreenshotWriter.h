#pragma once

#include "engine/assets/Image.h"

#include <future>
#include <string>
#include <vector>

namespace engine {

// Writes captured frames as PNG files, whole or not at all (a temporary name, then a rename). Handed over
// with write(), a frame is encoded and written on a thread of its own while the run goes on: encoding is a
// tenth of a short headless run. The writer waits for its files when it goes.
class ScreenshotWriter {
public:
    ScreenshotWriter() = default;
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
    ~ScreenshotWriter();

    // Writes image as pngPath on the calling thread (folders are created). False, with an error in the
    // log, on failure.
    static bool writeNow(const Image& image, const std::string& pngPath);

    // Writes image as pngPath in the background.
    void write(Image image, std::string pngPath);
    // Waits for every file handed over so far: false when any could not be written (each is logged).
    bool finish();

private:
    std::vector<std::future<bool>> mPending;
};

} // namespace engine
