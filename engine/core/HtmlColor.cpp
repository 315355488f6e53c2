/*
 * Turns HTML colour text into a Color, giving up with nullopt on a wrong length or the first bad
 * digit; the short and long forms fill the same four channels of 0 to 255.
 */
#include "engine/core/HtmlColor.h"

#include <array>

namespace engine {
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<Color> parseHtmlColor(std::string_view text) {
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    std::string_view digits = text.substr(1);
    // Alpha starts at 255 and stays there when the text has only three channels.
    std::array<int, 4> channel{0, 0, 0, 255};
    if (digits.size() == 3 || digits.size() == 4) {
        for (std::size_t i = 0; i < digits.size(); ++i) {
            int d = hexDigitValue(digits[i]);
            if (d < 0) {
                return std::nullopt;
            }
            // d * 17 equals d * 16 + d, so A gives 170, as AA does in the long form.
            channel[i] = d * 17; // a short form repeats each digit
        }
    } else if (digits.size() == 6 || digits.size() == 8) {
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            int hi = hexDigitValue(digits[i]);
            int lo = hexDigitValue(digits[i + 1]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            // Two digits make one channel: 80 at i = 2 sets channel[1] to 128.
            channel[i / 2] = hi * 16 + lo;
        }
    } else {
        return std::nullopt;
    }
    return math::rgba8(channel[0], channel[1], channel[2], channel[3]);
}

} // namespace engine
