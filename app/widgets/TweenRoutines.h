#pragma once

#include "engine/core/Routine.h"

#include <functional>

namespace app {

// Frame-stepped value tweens. The object holds nothing; each call returns a new routine that keeps its own
// arguments and progress, for the caller to start on one of its components.
class TweenRoutines {
public:
    // Reports smoothstep(start, end, timer / tweenTime) once per frame from the second frame on, the timer as
    // it stood before the frame; the last report is exactly end. OnRoutineEnd runs one frame after it, and
    // the routine ends one frame later still.
    engine::Routine Tweenfloat(float start, float end, float tweenTime,
                               std::function<void(float)> OnFloatUpdate, std::function<void()> OnRoutineStart,
                               std::function<void()> OnRoutineEnd);
    // Back and forth between start and end forever, tweenTime per leg, reporting exactly end and start at
    // the turns. It reports its first value in the frame it was started in.
    engine::Routine LoopFloat(float start, float end, float tweenTime,
                              std::function<void(float)> OnFloatUpdate, std::function<void()> OnRoutineStart);
};

} // namespace app
