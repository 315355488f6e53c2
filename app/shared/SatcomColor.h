#pragma once

#include "engine/core/Math.h"

#include <string>

namespace app {

// One palette entry: the colour in use and the app's own default.
struct SatcomColor {
    engine::Color color{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Color defaultColor{0.0f, 0.0f, 0.0f, 0.0f};

    void setToDefault() { color = defaultColor; }
    void setColor(engine::Color col) { color = col; }
    void setDefaultColor(engine::Color col) { defaultColor = col; }
    // Accepts only the six-digit form, with or without "#".
    bool setColorFromHex(std::string hex);
    bool setDefaultColorFromHex(std::string hex, bool alsoSetColor);
};

} // namespace app
