#pragma once

#include <cstdint>

namespace engine {

// The application's clock. deltaTime is scaled by timeScale and capped at 1/3 s; inside fixed steps it
// reads the fixed step. time is the sum of frame times without paused time.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static std::int64_t frameCount();
    static float timeScale();
    static void setTimeScale(float scale);
    static void setFixedDeltaTime(float step);

    static constexpr float MAX_DELTA = 1.0f / 3.0f;
};

// State behind Time; one per application.
struct Clock {
    float deltaTime = 1.0f / 60.0f;
    float unscaledDeltaTime = 1.0f / 60.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;
    double unscaledTime = 0.0;
    std::int64_t frameCount = 0;
    float timeScale = 1.0f;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;

    // Starts a frame of the given real duration (already capped by the caller when needed).
    void advance(float frameSeconds);
};

} // namespace engine
