#include "app/portal/PartnerRecordCheck.h"

#include "engine/assets/ImageCodec.h"
#include "engine/web/WebAccessPolicy.h"

#include <nlohmann/json.hpp>

namespace app {
namespace {

using RecordResult = engine::Result<LoginObject>;

bool hasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

// Counts code points, so that a limit means the same for every script.
std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) {
        n += (c & 0xC0U) != 0x80U ? 1 : 0;
    }
    return n;
}

// An absolute path: appended to the base URL it cannot name another host or leave the URL's path.
bool isPortalPath(std::string_view path) {
    return !path.empty() && path.size() <= PartnerRecordCheck::MAX_LOGO_PATH_CHARS && path.front() == '/' &&
           path.rfind("//", 0) != 0 && path.find_first_of(" \\") == std::string_view::npos &&
           !hasControlCharacter(path);
}

} // namespace

bool PartnerRecordCheck::isHexColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6) {
        return false;
    }
    for (char c : text) {
        bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit) {
            return false;
        }
    }
    return true;
}

engine::Result<LoginObject> PartnerRecordCheck::read(std::string_view body) {
    if (body.empty()) {
        return RecordResult::failure("the answer was empty");
    }
    if (body.size() > MAX_RECORD_BYTES) {
        return RecordResult::failure("the answer is larger than a partner record can be");
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception&) {
        return RecordResult::failure("the answer is not JSON");
    }
    if (!j.is_object()) {
        return RecordResult::failure("the answer is not a JSON object");
    }
    LoginObject record;
    struct Member {
        const char* key;
        std::string* into;
    };
    const Member members[] = {{"logo", &record.logo},
                              {"name", &record.name},
                              {"primaryColor", &record.primaryColor},
                              {"secondaryColor", &record.secondaryColor},
                              {"textColor", &record.textColor}};
    for (const Member& m : members) {
        auto it = j.find(m.key);
        if (it == j.end() || it->is_null()) {
            continue;
        }
        if (!it->is_string()) {
            return RecordResult::failure(std::string("\"") + m.key + "\" is not a text");
        }
        *m.into = it->get<std::string>();
        if (hasControlCharacter(*m.into)) {
            return RecordResult::failure(std::string("\"") + m.key + "\" holds control characters");
        }
    }
    if (characters(record.name) > MAX_TEXT_CHARS) {
        return RecordResult::failure("the partner name is too long");
    }
    for (const std::string* colour : {&record.primaryColor, &record.secondaryColor, &record.textColor}) {
        if (!colour->empty() && !isHexColor(*colour)) {
            return RecordResult::failure("a colour is not of the form #RRGGBB");
        }
    }
    if (!record.logo.empty() && !isPortalPath(record.logo)) {
        return RecordResult::failure("the logo is not a path on the portal");
    }
    return record;
}

engine::Result<std::string> PartnerRecordCheck::logoAddress(const std::string& baseUrl,
                                                            const std::string& logo) {
    using R = engine::Result<std::string>;
    if (!isPortalPath(logo)) {
        return R::failure("the logo is not a path on the portal");
    }
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    std::string address = base + logo;
    auto portal = engine::WebAccessPolicy::originOf(baseUrl);
    if (!portal || engine::WebAccessPolicy::originOf(address) != portal) {
        return R::failure("the logo is not on the portal");
    }
    return address;
}

engine::Result<std::vector<unsigned char>> PartnerRecordCheck::logoImage(std::string_view bytes) {
    using R = engine::Result<std::vector<unsigned char>>;
    if (bytes.size() > MAX_LOGO_BYTES) {
        return R::failure("the logo is larger than 2 MB");
    }
    if (engine::ImageCodec::sniff(bytes) == engine::ImageFormat::Unknown) {
        return R::failure("the logo is not a PNG or JPEG image");
    }
    auto image = engine::ImageCodec::decode(bytes, engine::PixelLayout::Rgba,
                                            static_cast<std::int64_t>(MAX_LOGO_SIDE) * MAX_LOGO_SIDE);
    if (!image) {
        return R::failure("the logo cannot be decoded: " + image.error());
    }
    if (image->width > MAX_LOGO_SIDE || image->height > MAX_LOGO_SIDE) {
        return R::failure("the logo is larger than " + std::to_string(MAX_LOGO_SIDE) + " pixels on a side");
    }
    auto png = engine::ImageCodec::encodePng(*image);
    if (!png) {
        return R::failure("the logo cannot be stored: " + png.error());
    }
    return std::vector<unsigned char>(png->begin(), png->end());
}

} // namespace app
