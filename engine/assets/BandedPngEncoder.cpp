#include "engine/assets/BandedPngEncoder.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <vector>
#include <zlib.h>

namespace engine {

namespace {

// Fewer rows than this are not worth a thread of their own.
constexpr int MIN_BAND_ROWS = 32;
constexpr std::size_t MAX_CHUNK = 0x7fffffff;

struct Band {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    std::string deflated;
    // The filtered bytes' checksum and count, for the stream's combined checksum.
    uLong adler = 1;
    uLong filteredSize = 0;
    bool ok = false;
};

void putU32(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

// One chunk: its length, type, data and the CRC of type and data.
void putChunk(std::string& out, const char (&type)[5], std::string_view data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) {
        // zlib answers a null buffer (an empty view's) with the CRC's initial value.
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), data.size());
    }
    putU32(out, static_cast<std::uint32_t>(crc));
}

// The band's rows with the Sub filter (each byte less the one a pixel before it), raw-deflated one row at a
// time: a band holds one filtered row and its compressed bytes, never a filtered copy of its rows.
void deflateBand(const Image& image, Band& band) {
    const std::size_t pixelBytes = static_cast<std::size_t>(image.channels);
    const std::size_t rowBytes = image.rowBytes();
    std::vector<Bytef> filtered(rowBytes + 1);
    filtered[0] = 1; // Sub
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return;
    }
    band.deflated.resize(std::max<std::size_t>(4096, rowBytes));
    stream.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
    stream.avail_out = static_cast<uInt>(band.deflated.size());
    int result = Z_OK;
    for (int y = band.firstRow; y < band.firstRow + band.rows && (result == Z_OK || result == Z_BUF_ERROR);
         ++y) {
        const std::uint8_t* row = image.pixel(0, y);
        Bytef* to = filtered.data() + 1;
        std::copy(row, row + pixelBytes, to);
        for (std::size_t i = pixelBytes; i < rowBytes; ++i) {
            to[i] = static_cast<Bytef>(row[i] - row[i - pixelBytes]);
        }
        band.adler = adler32_z(band.adler, filtered.data(), filtered.size());
        band.filteredSize += static_cast<uLong>(filtered.size());
        const bool lastRow = y == band.firstRow + band.rows - 1;
        const int flush = !lastRow ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH;
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(filtered.size());
        // Until the row is taken in and, at the band's end, its flush or finish is written out.
        do {
            if (stream.avail_out == 0) {
                const std::size_t used = band.deflated.size();
                band.deflated.resize(used * 2);
                stream.next_out = reinterpret_cast<Bytef*>(band.deflated.data() + used);
                stream.avail_out = static_cast<uInt>(used);
            }
            result = deflate(&stream, flush);
        } while ((result == Z_OK || result == Z_BUF_ERROR) && (stream.avail_in > 0 || stream.avail_out == 0));
    }
    // A flush that had filled the output exactly answers its repeat with "no progress": done all the same.
    band.ok = band.last ? result == Z_STREAM_END
                        : (result == Z_OK || result == Z_BUF_ERROR) && stream.avail_in == 0;
    band.deflated.resize(stream.total_out);
    deflateEnd(&stream);
}

} // namespace

Result<std::string> BandedPngEncoder::encode(const Image& image, unsigned bands) {
    if (!image.valid()) {
        return Result<std::string>::failure("PNG: not a valid RGB or RGBA image");
    }
    const std::size_t rowBytes = image.rowBytes();
    const int count =
        static_cast<int>(std::max(1U, std::min(bands, static_cast<unsigned>(image.height / MIN_BAND_ROWS))));
    std::vector<Band> parts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        parts[i].firstRow = static_cast<int>(static_cast<std::int64_t>(image.height) * i / count);
        parts[i].rows =
            static_cast<int>(static_cast<std::int64_t>(image.height) * (i + 1) / count) - parts[i].firstRow;
        parts[i].last = i == count - 1;
        // A band becomes one chunk, whose length has 31 bits: its rows are kept well under that.
        if ((rowBytes + 1) * static_cast<std::size_t>(parts[i].rows) > MAX_CHUNK / 2) {
            return Result<std::string>::failure("PNG: the image is too large to encode");
        }
    }
    std::vector<std::future<void>> others;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        others.push_back(
            std::async(std::launch::async, [&image, &band = parts[i]] { deflateBand(image, band); }));
    }
    deflateBand(image, parts[0]);
    for (auto& other : others) {
        other.get();
    }

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putU32(header, static_cast<std::uint32_t>(image.width));
    putU32(header, static_cast<std::uint32_t>(image.height));
    header.push_back(8);                                              // bits per channel
    header.push_back(static_cast<char>(image.channels == 4 ? 6 : 2)); // RGBA or RGB
    header.append(3, '\0'); // deflate, adaptive filtering, no interlace
    putChunk(out, "IHDR", header);

    // The zlib stream: its header (deflate, 32 KB window, quickest level), the bands' streams in turn, each
    // its own IDAT chunk, and the checksum of all the filtered bytes.
    uLong adler = 1;
    for (Band& band : parts) {
        if (!band.ok) {
            return Result<std::string>::failure("PNG: compressing the pixels failed");
        }
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredSize));
        if (&band == &parts.front()) {
            band.deflated.insert(0, "\x78\x01", 2);
        }
        if (band.last) {
            putU32(band.deflated, static_cast<std::uint32_t>(adler));
        }
        putChunk(out, "IDAT", band.deflated);
    }
    putChunk(out, "IEND", {});
    return out;
}

} // namespace engine
