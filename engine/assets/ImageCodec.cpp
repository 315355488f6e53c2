// Sections: limits and channel layouts; PNG reading; JPEG reading; PNG writing; the codec's operations
// (sniff, decode, encode) and pixel work (resample, half size, channel conversion).

#include "engine/assets/ImageCodec.h"

#include "engine/assets/BandedPngEncoder.h"
#include "engine/core/Processors.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace engine {

namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

int targetChannels(int sourceChannels, PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Rgb:
        return 3;
    case PixelLayout::Rgba:
        return 4;
    case PixelLayout::Source:
        break;
    }
    return sourceChannels;
}

bool tooLarge(std::int64_t w, std::int64_t h, std::int64_t maxPixels) {
    return w <= 0 || h <= 0 || w > (1 << 24) || h > (1 << 24) || w * h > maxPixels;
}

// --- PNG -----------------------------------------------------------------------------------------------

struct PngReader {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    char error[200] = {};
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > r->size - r->offset) {
        png_error(png, "truncated data");
    }
    std::memcpy(out, r->data + r->offset, count);
    r->offset += count;
}

void pngError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(r->error, sizeof(r->error), "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Every object with a destructor lives in the caller: libpng leaves this function by longjmp on errors.
bool decodePngInto(PngReader& reader, Image& out, std::vector<png_bytep>& rows, PixelLayout layout,
                   std::int64_t maxPixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, pngError, pngWarning);
    if (png == nullptr) {
        std::snprintf(reader.error, sizeof(reader.error), "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(reader.error, sizeof(reader.error), "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, pngRead);
    png_set_user_limits(png, 1 << 24, 1 << 24);
    png_set_chunk_malloc_max(png, 64 * 1024 * 1024);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (tooLarge(width, height, maxPixels)) {
        std::snprintf(reader.error, sizeof(reader.error), "image of %ux%u pixels is over the limit", width,
                      height);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    // Normalise to 8-bit RGB or RGBA.
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        hasAlpha = true;
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    const int channels = targetChannels(hasAlpha ? 4 : 3, layout);
    if (channels == 4 && !hasAlpha) {
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    } else if (channels == 3 && hasAlpha) {
        png_set_strip_alpha(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * channels) {
        std::snprintf(reader.error, sizeof(reader.error), "unsupported pixel layout");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.channels = channels;
    out.bytes.assign(static_cast<std::size_t>(width) * height * channels, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = out.bytes.data() + static_cast<std::size_t>(y) * width * channels;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// --- JPEG ----------------------------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr{};
    std::jmp_buf jump{};
    char text[JMSG_LENGTH_MAX] = {};
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    std::longjmp(err->jump, 1);
}

void jpegSilent(j_common_ptr, int) {}

bool decodeJpegInto(const std::uint8_t* data, std::size_t size, Image& out, JpegError& err,
                    PixelLayout layout, std::int64_t maxPixels) {
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilent;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (tooLarge(cinfo.image_width, cinfo.image_height, maxPixels)) {
        std::snprintf(err.text, sizeof(err.text), "image of %ux%u pixels is over the limit",
                      cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const int channels = targetChannels(3, layout);
    cinfo.out_color_space = channels == 4 ? JCS_EXT_RGBA : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != channels) {
        std::snprintf(err.text, sizeof(err.text), "unsupported colour space");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.channels = channels;
    out.bytes.assign(static_cast<std::size_t>(out.width) * out.height * channels, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            out.bytes.data() + static_cast<std::size_t>(cinfo.output_scanline) * out.width * channels;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// --- PNG writing -----------------------------------------------------------------------------------------

struct PngWriter {
    std::string* out = nullptr;
    char error[200] = {};
};

void pngWrite(png_structp png, png_bytep data, png_size_t count) {
    auto* w = static_cast<PngWriter*>(png_get_io_ptr(png));
    w->out->append(reinterpret_cast<const char*>(data), count);
}

void pngFlush(png_structp) {}

void pngWriteError(png_structp png, png_const_charp message) {
    auto* w = static_cast<PngWriter*>(png_get_error_ptr(png));
    std::snprintf(w->error, sizeof(w->error), "%s", message);
    png_longjmp(png, 1);
}

bool encodePngInto(const Image& image, PngWriter& writer, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, pngWriteError, pngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &writer, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 image.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

ImageFormat ImageCodec::sniff(std::string_view bytes) {
    if (bytes.size() >= sizeof(PNG_SIGNATURE) &&
        std::memcmp(bytes.data(), PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) == 0) {
        return ImageFormat::Png;
    }
    if (bytes.size() >= 3 && static_cast<std::uint8_t>(bytes[0]) == 0xff &&
        static_cast<std::uint8_t>(bytes[1]) == 0xd8 && static_cast<std::uint8_t>(bytes[2]) == 0xff) {
        return ImageFormat::Jpeg;
    }
    return ImageFormat::Unknown;
}

Result<Image> ImageCodec::decode(std::string_view bytes, PixelLayout layout, std::int64_t maxPixels) {
    Image image;
    switch (sniff(bytes)) {
    case ImageFormat::Png: {
        PngReader reader;
        reader.data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        reader.size = bytes.size();
        std::vector<png_bytep> rows;
        if (!decodePngInto(reader, image, rows, layout, maxPixels)) {
            return Result<Image>::failure(std::string("PNG: ") + reader.error);
        }
        return image;
    }
    case ImageFormat::Jpeg: {
        JpegError err;
        if (!decodeJpegInto(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, err,
                            layout, maxPixels)) {
            return Result<Image>::failure(std::string("JPEG: ") + err.text);
        }
        return image;
    }
    case ImageFormat::Unknown:
        break;
    }
    return Result<Image>::failure("not a PNG or JPEG image");
}

Result<std::string> ImageCodec::encodePng(const Image& image, PngEffort effort) {
    if (effort == PngEffort::Fast) {
        return BandedPngEncoder::encode(image, std::min(usableProcessors(), 4U));
    }
    if (!image.valid()) {
        return Result<std::string>::failure("PNG: not a valid RGB or RGBA image");
    }
    std::string out;
    PngWriter writer;
    writer.out = &out;
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[y] = const_cast<png_bytep>(image.pixel(0, y));
    }
    if (!encodePngInto(image, writer, rows)) {
        return Result<std::string>::failure(std::string("PNG: ") + writer.error);
    }
    return out;
}

Image ImageCodec::resample(const Image& image, int width, int height) {
    Image out;
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    out.channels = image.channels;
    out.bytes.assign(static_cast<std::size_t>(out.width) * out.height * out.channels, 0);
    if (image.empty()) {
        return out;
    }
    const float sx = static_cast<float>(image.width) / static_cast<float>(out.width);
    const float sy = static_cast<float>(image.height) / static_cast<float>(out.height);
    for (int y = 0; y < out.height; ++y) {
        // Sample at the destination pixel's centre, mapped into the source.
        const float fy = std::clamp((static_cast<float>(y) + 0.5f) * sy - 0.5f, 0.0f,
                                    static_cast<float>(image.height - 1));
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, image.height - 1);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < out.width; ++x) {
            const float fx = std::clamp((static_cast<float>(x) + 0.5f) * sx - 0.5f, 0.0f,
                                        static_cast<float>(image.width - 1));
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, image.width - 1);
            const float tx = fx - static_cast<float>(x0);
            const std::uint8_t* p00 = image.pixel(x0, y0);
            const std::uint8_t* p10 = image.pixel(x1, y0);
            const std::uint8_t* p01 = image.pixel(x0, y1);
            const std::uint8_t* p11 = image.pixel(x1, y1);
            std::uint8_t* d = out.pixel(x, y);
            for (int c = 0; c < image.channels; ++c) {
                const float top = static_cast<float>(p00[c]) + (static_cast<float>(p10[c]) - p00[c]) * tx;
                const float bottom = static_cast<float>(p01[c]) + (static_cast<float>(p11[c]) - p01[c]) * tx;
                d[c] = static_cast<std::uint8_t>(
                    std::lround(std::clamp(top + (bottom - top) * ty, 0.0f, 255.0f)));
            }
        }
    }
    return out;
}

Image ImageCodec::halfSize(const Image& image) {
    return resample(image, std::max(1, image.width / 2), std::max(1, image.height / 2));
}

Image ImageCodec::convert(const Image& image, int channels) {
    if (channels == image.channels || (channels != 3 && channels != 4)) {
        return image;
    }
    Image out;
    out.width = image.width;
    out.height = image.height;
    out.channels = channels;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    out.bytes.resize(count * channels);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = image.bytes.data() + i * image.channels;
        std::uint8_t* d = out.bytes.data() + i * channels;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        if (channels == 4) {
            d[3] = 255;
        }
    }
    return out;
}

} // namespace engine
