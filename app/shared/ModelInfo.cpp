// Sections: the canonical layout (what serialize writes: nlohmann-json's indented form of the record, keys
// in order); writing it; the quick reader of exactly that layout; the general reader (any JSON form).

#include "app/shared/ModelInfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <nlohmann/json.hpp>

namespace app {
namespace {

// ---- the canonical layout
// ----------------------------------------------------------------------------------

// The members in the order nlohmann-json writes an object's keys (sorted), each on a line of its own.
enum Key {
    AssetName,
    Description,
    EngineVersion,
    Format,
    FormatVersion,
    PictureLastModified,
    PicturePath,
    Size,
    Sku,
    UrlPath,
    Version,
    KEYS
};
constexpr std::array<std::string_view, KEYS> KEY_NAMES = {
    "assetName",   "description", "engineVersion", "format",  "formatVersion", "pictureLastModified",
    "picturePath", "size",        "sku",           "urlPath", "version"};

// The bytes that JSON writes as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> PLAIN = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c) {
        table[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    }
    return table;
}();

bool plain(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return PLAIN[static_cast<unsigned char>(c)]; });
}

// plain() for a text that holds no quote: the same answer, in a loop the compiler can vectorise.
bool plainUpToQuote(std::string_view s) {
    unsigned bad = 0;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        bad |= static_cast<unsigned>(c < 0x20) | static_cast<unsigned>(c >= 0x80) |
               static_cast<unsigned>(c == '\\');
    }
    return bad == 0;
}

// ---- writing ----------------------------------------------------------------------------------------------

void writeText(std::string& out, const std::string& s) {
    if (plain(s)) {
        out += '"';
        out += s;
        out += '"';
        return;
    }
    // Escaping is nlohmann-json's; bytes that are not UTF-8 become U+FFFD instead of failing the write.
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- the quick reader -------------------------------------------------------------------------------------

// Reads exactly what serialize writes, with plain texts only. Anything else (another layout, escapes,
// non-ASCII text, numbers out of range, an unknown format) answers false and is left to the general reader,
// which also words the failures.
class CanonicalReader {
public:
    explicit CanonicalReader(std::string_view bytes) : mRest(bytes) {}

    bool read(ModelInfo& m) {
        if (!take("{\n")) {
            return false;
        }
        std::string format;
        int formatVersion = 0;
        for (int key = 0; key < KEYS; ++key) {
            if (!take("  \"") || !take(KEY_NAMES[key]) || !take("\": ")) {
                return false;
            }
            bool ok = false;
            switch (static_cast<Key>(key)) {
            case AssetName:
                ok = text(m.assetName);
                break;
            case Description:
                ok = text(m.description);
                break;
            case EngineVersion:
                ok = optionalText(m.engineVersion);
                break;
            case Format:
                ok = text(format);
                break;
            case FormatVersion:
                ok = integer(formatVersion);
                break;
            case PictureLastModified:
                ok = optionalText(m.pictureLastModified);
                break;
            case PicturePath:
                ok = text(m.picturePath);
                break;
            case Size:
                ok = integer(m.size);
                break;
            case Sku:
                ok = text(m.sku);
                break;
            case UrlPath:
                ok = text(m.urlPath);
                break;
            case Version:
                ok = integer(m.version);
                break;
            case KEYS:
                break;
            }
            if (!ok || !take(key + 1 < KEYS ? std::string_view(",\n") : std::string_view("\n"))) {
                return false;
            }
        }
        return take("}\n") && mRest.empty() && format == ModelInfo::FORMAT &&
               formatVersion == ModelInfo::FORMAT_VERSION;
    }

private:
    bool take(std::string_view expected) {
        if (mRest.substr(0, expected.size()) != expected) {
            return false;
        }
        mRest.remove_prefix(expected.size());
        return true;
    }

    bool text(std::string& out) {
        if (!take("\"")) {
            return false;
        }
        // The closing quote, then every byte before it plain: a sync reads thousands of records, and a
        // search and a branch-free check go faster than a lookup per byte.
        const auto quote = mRest.find('"');
        if (quote == std::string_view::npos || !plainUpToQuote(mRest.substr(0, quote))) {
            return false;
        }
        out.assign(mRest.substr(0, quote));
        mRest.remove_prefix(quote + 1);
        return true;
    }

    bool optionalText(std::optional<std::string>& out) {
        if (take("null")) {
            out.reset();
            return true;
        }
        return text(out.emplace());
    }

    // A JSON integer within int's range: no leading zeros, no plus sign.
    bool integer(int& out) {
        const bool negative = !mRest.empty() && mRest.front() == '-';
        const std::size_t start = negative ? 1 : 0;
        std::size_t digits = 0;
        while (start + digits < mRest.size() && mRest[start + digits] >= '0' &&
               mRest[start + digits] <= '9') {
            ++digits;
        }
        if (digits == 0 || digits > 10 || (digits > 1 && mRest[start] == '0')) {
            return false;
        }
        long long value = 0;
        std::from_chars(mRest.data() + start, mRest.data() + start + digits, value);
        value = negative ? -value : value;
        if (value < INT_MIN || value > INT_MAX || (negative && value == 0)) {
            return false;
        }
        out = static_cast<int>(value);
        mRest.remove_prefix(start + digits);
        return true;
    }

    std::string_view mRest;
};

// ---- the general reader -----------------------------------------------------------------------------------

std::optional<std::string> readOptionalText(const nlohmann::json& j, const char* key) {
    const auto& v = j.at(key);
    if (v.is_null()) {
        return std::nullopt;
    }
    return v.get<std::string>();
}

engine::Result<ModelInfo> readAnyLayout(std::string_view bytes) {
    using R = engine::Result<ModelInfo>;
    try {
        auto j = nlohmann::json::parse(bytes);
        if (!j.is_object() || j.value("format", std::string()) != ModelInfo::FORMAT) {
            return R::failure("not a model record");
        }
        if (!j.at("formatVersion").is_number_integer() ||
            j.at("formatVersion").get<int>() != ModelInfo::FORMAT_VERSION) {
            return R::failure("model record of an unknown format version");
        }
        ModelInfo m;
        m.assetName = j.at("assetName").get<std::string>();
        m.sku = j.at("sku").get<std::string>();
        m.description = j.at("description").get<std::string>();
        m.picturePath = j.at("picturePath").get<std::string>();
        m.urlPath = j.at("urlPath").get<std::string>();
        m.pictureLastModified = readOptionalText(j, "pictureLastModified");
        m.engineVersion = readOptionalText(j, "engineVersion");
        if (!j.at("version").is_number_integer() || !j.at("size").is_number_integer()) {
            return R::failure("model record with a non-integer version or size");
        }
        m.version = j.at("version").get<int>();
        m.size = j.at("size").get<int>();
        return m;
    } catch (const nlohmann::json::exception& e) {
        return R::failure(std::string("unreadable model record: ") + e.what());
    }
}

} // namespace

std::string ModelInfo::serialize() const {
    // Written member by member in nlohmann-json's indented layout: a sync writes thousands of records, and
    // building a JSON document for each costs more than writing its file.
    std::string out;
    out.reserve(256 + assetName.size() + description.size() + picturePath.size() + urlPath.size());
    out += "{\n";
    auto optional = [&out](const std::optional<std::string>& s) {
        if (s) {
            writeText(out, *s);
        } else {
            out += "null";
        }
    };
    for (int key = 0; key < KEYS; ++key) {
        out += "  \"";
        out += KEY_NAMES[key];
        out += "\": ";
        switch (static_cast<Key>(key)) {
        case AssetName:
            writeText(out, assetName);
            break;
        case Description:
            writeText(out, description);
            break;
        case EngineVersion:
            optional(engineVersion);
            break;
        case Format:
            writeText(out, FORMAT);
            break;
        case FormatVersion:
            out += std::to_string(FORMAT_VERSION);
            break;
        case PictureLastModified:
            optional(pictureLastModified);
            break;
        case PicturePath:
            writeText(out, picturePath);
            break;
        case Size:
            out += std::to_string(size);
            break;
        case Sku:
            writeText(out, sku);
            break;
        case UrlPath:
            writeText(out, urlPath);
            break;
        case Version:
            out += std::to_string(version);
            break;
        case KEYS:
            break;
        }
        out += key + 1 < KEYS ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

engine::Result<ModelInfo> ModelInfo::deserialize(std::string_view bytes) {
    ModelInfo m;
    if (CanonicalReader(bytes).read(m)) {
        return m;
    }
    return readAnyLayout(bytes);
}

} // namespace app
