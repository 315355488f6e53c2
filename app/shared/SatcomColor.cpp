#include "app/shared/SatcomColor.h"

#include "engine/core/HtmlColor.h"
#include "engine/core/Log.h"

namespace app {

bool SatcomColor::setColorFromHex(std::string hex) {
    if (hex.empty()) {
        engine::Log::error("Hex value is null or empty");
        return false;
    }
    if (hex.front() != '#') {
        hex.insert(hex.begin(), '#');
    }
    if (hex.size() != 7) {
        engine::Log::error("Hex length incorrect");
        return false;
    }
    auto parsed = engine::parseHtmlColor(hex);
    if (!parsed) {
        return false;
    }
    color = *parsed;
    return true;
}

bool SatcomColor::setDefaultColorFromHex(std::string hex, bool alsoSetColor) {
    if (hex.empty()) {
        return false;
    }
    if (hex.front() != '#') {
        hex.insert(hex.begin(), '#');
    }
    auto parsed = engine::parseHtmlColor(hex);
    if (!parsed) {
        return false;
    }
    defaultColor = *parsed;
    if (alsoSetColor) {
        color = *parsed;
    }
    return true;
}

} // namespace app
