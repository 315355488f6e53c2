// Memory that decoded product pictures hold, against their pixel count: the heap the pictures keep after
// decoding (as the allocator counts it) divided by width x height x channels of what was kept. 1.0 is
// tightly packed pixels and nothing else; more is spare capacity, copies or bookkeeping that stay alive.
// The cases are the app's own paths (the record store's picture cache, the viewer's placeholder picture on a
// low-memory device) and the codec's layouts, with pictures the size of the catalogue's.

#include "app/content/DataHandler.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Texture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/store/FileSystem.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fsys = std::filesystem;

// Pictures held at once in each measurement: about a carousel's worth.
constexpr int PICTURES = 12;

// Adds the bytes in use inside the allocator's arenas to the bytes it has mapped separately. Large
// blocks such as pixel buffers can land in either, so one field alone could miss them. The figure
// covers the whole process, so callers subtract a reading taken just before the work they measure.
std::size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A product shot: a vertical studio gradient, a lit disc and a little sensor noise, so that the encoders
// compress it about as well as a real picture.
engine::Image productShot(int size, int channels, unsigned seed) {
    engine::Image img;
    img.width = size;
    img.height = size;
    img.channels = channels;
    img.bytes.resize(static_cast<std::size_t>(size) * size * channels);
    // Unsigned arithmetic wraps, so each seed always gives the same noise and repeated runs encode
    // the same pictures.
    unsigned state = seed * 2654435761U + 1U;
    const float c = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            state = state * 1664525U + 1013904223U;
            // The shift keeps the top three bits, 0 to 7, so the noise runs from -4 to 3.
            const int noise = static_cast<int>(state >> 29U) - 4;
            const float dx = (static_cast<float>(x) - c) / c;
            // Centres the disc a little below the middle: at size 1024, c is 512 and the centre
            // lies at row 563.
            const float dy = (static_cast<float>(y) - c * 1.1f) / c;
            // 0.36 is the square of 0.6, so the radius is 0.6 of half the picture's width, about
            // 307 pixels at size 1024.
            const bool disc = dx * dx + dy * dy < 0.36f;
            // The disc is brightest towards the upper left, where dx and dy are negative, and is
            // 165 at its centre. The background falls from 200 in the top row to 141 in the bottom
            // row of a 1024 picture.
            const int shade =
                disc ? 120 + static_cast<int>(90.0f * (1.0f - dx - dy) * 0.5f) : 200 - y * 60 / size;
            std::uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(std::clamp(shade + noise, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(shade + noise + 2, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(shade + noise + (disc ? -30 : 5), 0, 255));
            if (channels == 4) {
                // Only the disc is opaque. The background keeps its colours under zero alpha, so
                // dropping the alpha channel still leaves a full picture.
                p[3] = disc ? 255 : 0;
            }
        }
    }
    return img;
}

// Needs a three-channel image with tightly packed rows, because each row goes to the library as it
// lies in memory. The standard error handler ends the process on a fatal error, so there is no
// failure result to check.
std::string encodeJpeg(const engine::Image& image) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // With a null buffer the library allocates the output itself and enlarges it as needed; the
    // caller has to free it.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first, and the quality
    // afterwards so that the defaults don't overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The library's row type isn't const, but compression only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(image.pixel(0, static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last data and stores the final buffer address and length, so both may
    // be read only after this call.
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    jpeg_destroy_compress(&info);
    // Destroying the compressor doesn't release the output buffer.
    std::free(out);
    return bytes;
}

enum class Source { PngRgb, PngRgba, Jpeg };

// The picture's index is its seed, so the pictures differ in their noise. A PNG that fails to
// encode is left out, which a caller can tell from a result shorter than PICTURES.
std::vector<std::string> encodedPictures(Source source, int size) {
    std::vector<std::string> out;
    for (int i = 0; i < PICTURES; ++i) {
        const engine::Image img =
            productShot(size, source == Source::PngRgba ? 4 : 3, static_cast<unsigned>(i));
        if (source == Source::Jpeg) {
            out.push_back(encodeJpeg(img));
        } else if (auto png = engine::ImageCodec::encodePng(img)) {
            out.push_back(std::move(*png));
        }
    }
    return out;
}

// Heap growth and the pixel bytes it is compared with, both taken in the same pass. Every pass
// overwrites them, so the report shows the last one.
struct Held {
    std::size_t bytes = 0;
    std::size_t pixelBytes = 0;
};

void report(benchmark::State& state, const Held& held, std::size_t encodedBytes, int width, int height,
            int channels) {
    // Twelve 1024 x 1024 RGB pictures are 37,748,736 pixel bytes, so heap growth of the same size
    // gives 1.0. With nothing held the ratio is 0 instead of a division by zero.
    state.counters["ratio_to_pixels"] =
        held.pixelBytes > 0 ? static_cast<double>(held.bytes) / static_cast<double>(held.pixelBytes) : 0.0;
    state.counters["held_MB"] = static_cast<double>(held.bytes) / 1e6;
    state.counters["pixel_MB"] = static_cast<double>(held.pixelBytes) / 1e6;
    state.counters["encoded_MB"] = static_cast<double>(encodedBytes) / 1e6;
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["channels"] = channels;
    state.SetItemsProcessed(state.iterations() * PICTURES);
}

std::size_t totalSize(const std::vector<std::string>& files) {
    std::size_t n = 0;
    for (const auto& f : files) {
        n += f.size();
    }
    return n;
}

// The codec alone: every picture decoded into a texture and kept, as a renderer would receive it.
void DecodeIntoTextures(benchmark::State& state, Source source, engine::PixelLayout layout, int size,
                        bool halve) {
    const std::vector<std::string> files = encodedPictures(source, size);
    if (files.size() != PICTURES) {
        state.SkipWithError("the pictures could not be encoded");
        return;
    }
    Held held;
    int w = 0;
    int h = 0;
    int ch = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<engine::Texture>> textures;
        // Reserved before the first heap reading, so the array of pointers isn't counted as
        // picture memory.
        textures.reserve(PICTURES);
        const std::size_t before = heapInUse();
        for (const std::string& bytes : files) {
            auto image = engine::ImageCodec::decode(bytes, layout);
            if (!image) {
                state.SkipWithError(image.error().c_str());
                return;
            }
            // Moved on into the texture rather than copied, so that the measurement doesn't gain a
            // second pixel buffer of its own making.
            engine::Image pixels = std::move(*image);
            if (halve) {
                pixels = engine::ImageCodec::halfSize(pixels);
            }
            textures.push_back(std::make_shared<engine::Texture>(std::move(pixels)));
        }
        // Read while all the textures are alive and the decoding temporaries are gone. The texture
        // objects and their reference counts are included.
        held.bytes = heapInUse() - before;
        held.pixelBytes = 0;
        for (const auto& t : textures) {
            // Uses the size and channels actually kept, so a halved picture or one decoded without
            // alpha is compared with its smaller pixel count.
            held.pixelBytes += static_cast<std::size_t>(t->width()) * t->height() * t->image().channels;
        }
        w = textures.front()->width();
        h = textures.front()->height();
        ch = textures.front()->image().channels;
        state.PauseTiming();
        // Cleared by hand so that freeing the pictures falls in the paused stretch and not in the
        // decode time.
        textures.clear();
        state.ResumeTiming();
    }
    report(state, held, totalSize(files), w, h, ch);
}
BENCHMARK_CAPTURE(DecodeIntoTextures, png_rgb_1024_as_rgb, Source::PngRgb, engine::PixelLayout::Rgb, 1024,
                  false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeIntoTextures, png_rgba_1024_as_source, Source::PngRgba, engine::PixelLayout::Source,
                  1024, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeIntoTextures, png_rgba_1024_as_rgb, Source::PngRgba, engine::PixelLayout::Rgb, 1024,
                  false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeIntoTextures, png_rgb_512_as_rgb, Source::PngRgb, engine::PixelLayout::Rgb, 512,
                  false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeIntoTextures, jpeg_1024_as_rgb, Source::Jpeg, engine::PixelLayout::Rgb, 1024, false)
    ->Unit(benchmark::kMillisecond);
// The viewer's placeholder picture on a low-memory device: decoded, then halved.
BENCHMARK_CAPTURE(DecodeIntoTextures, png_rgb_1024_halved, Source::PngRgb, engine::PixelLayout::Rgb, 1024,
                  true)
    ->Unit(benchmark::kMillisecond);

// The record store's picture cache, which keeps every catalogue picture of the carousel: read from the data
// folder, decoded and held by name.
void DataHandlerPictureCache(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const fsys::path dir =
        fsys::temp_directory_path() / ("showcase-bench-pictures-" + std::to_string(::getpid()));
    // The benchmark library may call this function several times in one process, with the same
    // folder name, so each call starts by emptying it.
    fsys::remove_all(dir);
    fsys::create_directories(dir / app::DataHandler::picturesFolder);
    engine::fs::setPersistentDataPath(dir);
    const std::vector<std::string> files = encodedPictures(Source::PngRgb, size);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The same name forms the file name here and the cache key in the loop below, so the two
        // must stay in step.
        names.push_back("Product " + std::to_string(i));
        (void)engine::fs::writeAtomic(dir / app::DataHandler::picturesFolder / (names.back() + ".png"),
                                      files[i]);
    }
    Held held;
    int w = 0;
    int h = 0;
    int ch = 0;
    {
        engine::Application application;
        application.scenes().createScene("Bench");
        auto* data = engine::Node::create("DataHandler")->addComponent<app::DataHandler>();
        // One frame runs before the first heap reading, so what it allocates is already in the
        // baseline.
        application.runFrame();
        for (auto _ : state) {
            const std::size_t before = heapInUse();
            for (const std::string& name : names) {
                data->CacheTexture(name, (dir / app::DataHandler::picturesFolder / (name + ".png")).string());
            }
            // Here the growth also includes the map's own entries and key strings, unlike the
            // texture cases, which reserve their list beforehand.
            held.bytes = heapInUse() - before;
            held.pixelBytes = 0;
            for (const auto& [name, texture] : data->pictureReferences) {
                held.pixelBytes += static_cast<std::size_t>(texture->width()) * texture->height() *
                                   texture->image().channels;
                w = texture->width();
                h = texture->height();
                ch = texture->image().channels;
            }
            state.PauseTiming();
            // Each pass must begin with no pictures in the map; otherwise its baseline would
            // already contain them and the growth would come out too small.
            data->pictureReferences.clear();
            state.ResumeTiming();
        }
        application.scenes().unloadAll();
    }
    std::error_code ec;
    // The error-code form doesn't throw on a file system error, so a failed clean-up still lets
    // the results be reported.
    fsys::remove_all(dir, ec);
    report(state, held, totalSize(files), w, h, ch);
}
BENCHMARK(DataHandlerPictureCache)->Arg(1024)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Neither benchmark switches the log echo off itself, so it is done once here before they run.
    engine::Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
