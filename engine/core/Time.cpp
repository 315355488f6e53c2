/*
 * Advances an application's clock once per frame and exposes the current application's clock
 * through static calls, which therefore need a current application.
 */
#include "engine/core/Time.h"

#include "engine/core/Application.h"

#include <algorithm>

namespace engine {

namespace {
Clock& clock() {
    return Application::current()->clock();
}
} // namespace

void Clock::advance(float frameSeconds) {
    unscaledDeltaTime = frameSeconds;
    deltaTime = frameSeconds * timeScale;
    // At scale 0.5, a frame of 0.02 seconds adds 0.01 here and 0.02 to unscaledTime.
    time += deltaTime;
    unscaledTime += frameSeconds;
    ++frameCount;
}

float Time::deltaTime() {
    const Clock& c = clock();
    // Inside a fixed step, callers get the step length.
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() {
    return clock().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return clock().fixedDeltaTime;
}
double Time::time() {
    return clock().time;
}
double Time::unscaledTime() {
    return clock().unscaledTime;
}
std::int64_t Time::frameCount() {
    return clock().frameCount;
}
float Time::timeScale() {
    return clock().timeScale;
}
void Time::setTimeScale(float scale) {
    // Zero freezes scaled time; negative scales become zero, so time never runs backwards.
    clock().timeScale = std::max(0.0f, scale);
}
void Time::setFixedDeltaTime(float step) {
    clock().fixedDeltaTime = std::max(1e-4f, step);
}

} // namespace engine
