#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
struct State {
    int width = 1280;
    int height = 720;
    float dpi = Screen::DEFAULT_DPI;
    bool overridden = false;
    int overrideWidth = 0;
    int overrideHeight = 0;
    float overrideDpi = 0.0f;
};
State& state() {
    static State s;
    return s;
}
} // namespace

int Screen::width() {
    return state().overridden ? state().overrideWidth : state().width;
}
int Screen::height() {
    return state().overridden ? state().overrideHeight : state().height;
}
float Screen::dpi() {
    const State& s = state();
    return s.overridden && s.overrideDpi > 0.0f ? s.overrideDpi : s.dpi;
}

void Screen::setSize(int width, int height) {
    state().width = std::max(1, width);
    state().height = std::max(1, height);
}

void Screen::setDpi(float dpi) {
    state().dpi = dpi > 0.0f ? dpi : DEFAULT_DPI;
}

void Screen::setOverride(int width, int height, float dpi) {
    State& s = state();
    s.overridden = true;
    s.overrideWidth = std::max(1, width);
    s.overrideHeight = std::max(1, height);
    s.overrideDpi = dpi;
}

void Screen::clearOverride() {
    state().overridden = false;
}
bool Screen::overridden() {
    return state().overridden;
}

Screen::ScopedSize::ScopedSize(int width, int height)
    : mWidth(state().width), mHeight(state().height), mOverridden(state().overridden),
      mOverrideWidth(state().overrideWidth), mOverrideHeight(state().overrideHeight) {
    State& s = state();
    if (s.overridden) {
        s.overrideWidth = std::max(1, width);
        s.overrideHeight = std::max(1, height);
    } else {
        setSize(width, height);
    }
}

Screen::ScopedSize::~ScopedSize() {
    State& s = state();
    s.width = mWidth;
    s.height = mHeight;
    s.overridden = mOverridden;
    s.overrideWidth = mOverrideWidth;
    s.overrideHeight = mOverrideHeight;
}

} // namespace engine
