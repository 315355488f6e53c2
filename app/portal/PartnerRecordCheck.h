#pragma once

#include "app/shared/LoginObject.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Everything the portal sends for a partner's branding is checked here before the app uses or stores it:
// the partner record (a small flat JSON object of strings, colours in #RRGGBB) and the logo (a PNG or JPEG
// of sensible size, stored re-encoded as PNG). A refusal says what was wrong, in words a user can read.
class PartnerRecordCheck {
public:
    static constexpr std::size_t MAX_RECORD_BYTES = 64U * 1024U;
    static constexpr std::size_t MAX_TEXT_CHARS = 200;
    static constexpr std::size_t MAX_LOGO_PATH_CHARS = 512;
    static constexpr std::size_t MAX_LOGO_BYTES = 2U * 1024U * 1024U;
    static constexpr int MAX_LOGO_SIDE = 2048;

    // The login response read by name into a new record ("logo", "name", "primaryColor", "secondaryColor",
    // "textColor"); missing members stay empty, other members are ignored. apiResponse is left to the
    // caller.
    [[nodiscard]] static engine::Result<LoginObject> read(std::string_view body);

    // baseUrl + logo, when logo is a path on the portal (so the address stays on the portal's host).
    [[nodiscard]] static engine::Result<std::string> logoAddress(const std::string& baseUrl,
                                                                 const std::string& logo);

    // The logo's bytes as the PNG that is stored: decoded (by content), within the size limits, re-encoded.
    [[nodiscard]] static engine::Result<std::vector<unsigned char>> logoImage(std::string_view bytes);

    // "#RRGGBB", or the six digits alone, as the palette accepts them.
    [[nodiscard]] static bool isHexColor(std::string_view text);
};

} // namespace app
