#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// Standard Base64 (RFC 4648, with padding), through OpenSSL.
class Base64 {
public:
    [[nodiscard]] static std::string encode(std::string_view bytes);
    // Nothing for text that is not Base64 (wrong length, a character outside the alphabet).
    [[nodiscard]] static std::optional<std::string> decode(std::string_view text);
};

} // namespace app
