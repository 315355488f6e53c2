#include "engine/render/Screen.h"

#include "engine/core/SystemInfo.h"

#include <algorithm>

namespace engine {

namespace {
// The size of a capture in progress (0: none).
int sScopedWidth = 0;
int sScopedHeight = 0;
} // namespace

int Screen::width() {
    return sScopedWidth > 0 ? sScopedWidth : SystemInfo::screenWidth();
}

int Screen::height() {
    return sScopedHeight > 0 ? sScopedHeight : SystemInfo::screenHeight();
}

float Screen::dpi() {
    return SystemInfo::screenDpi();
}

void Screen::setSize(int width, int height) {
    SystemInfo::setScreenSize(std::max(1, width), std::max(1, height));
}

void Screen::setDpi(float dpi) {
    SystemInfo::setScreenDpi(dpi > 0.0f ? dpi : DEFAULT_DPI);
}

Screen::ScopedSize::ScopedSize(int width, int height)
    : mPreviousWidth(sScopedWidth), mPreviousHeight(sScopedHeight) {
    sScopedWidth = std::max(1, width);
    sScopedHeight = std::max(1, height);
}

Screen::ScopedSize::~ScopedSize() {
    sScopedWidth = mPreviousWidth;
    sScopedHeight = mPreviousHeight;
}

} // namespace engine
