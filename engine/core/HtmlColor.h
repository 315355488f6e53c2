#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string_view>

namespace engine {

// HTML colour notation: #RGB, #RGBA, #RRGGBB, #RRGGBBAA, hexadecimal digits in either case; alpha 1 when
// absent. Anything else gives nothing.
std::optional<Color> parseHtmlColor(std::string_view text);

// The value of one hexadecimal digit, either case; -1 for anything else.
int hexDigitValue(char c);

} // namespace engine
