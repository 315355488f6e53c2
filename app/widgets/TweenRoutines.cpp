/*
 * Produces eased values over time and hands them to a callback, one per frame. Tweenfloat runs
 * once from start to end and reports its beginning and finish; LoopFloat swings back and forth
 * without an end of its own, so whoever runs it has to stop it. Empty callbacks are skipped.
 */
#include "app/widgets/TweenRoutines.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace app {

using engine::NextFrame;
using engine::Routine;
using engine::Time;
namespace math = engine::math;

// The arguments are copied into the routine's frame, so the routine does not depend on this object.
Routine TweenRoutines::Tweenfloat(float start, float end, float tweenTime,
                                  std::function<void(float)> OnFloatUpdate,
                                  std::function<void()> OnRoutineStart, std::function<void()> OnRoutineEnd) {
    float timer = 0.0f;
    bool done = false;
    if (OnRoutineStart) {
        OnRoutineStart();
    }
    co_await NextFrame{};
    while (!done) {
        float value = end;
        // A duration near zero skips the division and delivers end in a single update.
        if (tweenTime < 0.001f) {
            done = true;
        } else {
            value = math::smoothstep(start, end, timer / tweenTime);
            timer += Time::deltaTime();
            if (timer >= tweenTime) {
                // The last update carries exactly end: with tweenTime 1 and frames of 0.25 s, the
                // eased fractions are taken at 0, 0.25 and 0.5, then end replaces the one at 0.75.
                value = end;
                done = true;
            }
        }
        if (OnFloatUpdate) {
            OnFloatUpdate(value);
        }
        co_await NextFrame{};
    }
    if (OnRoutineEnd) {
        OnRoutineEnd();
    }
    co_await NextFrame{};
}

Routine TweenRoutines::LoopFloat(float start, float end, float tweenTime,
                                 std::function<void(float)> OnFloatUpdate,
                                 std::function<void()> OnRoutineStart) {
    float timer = 0.0f;
    bool goingUp = true;
    if (OnRoutineStart) {
        OnRoutineStart();
    }
    while (true) {
        float value = math::smoothstep(start, end, timer / tweenTime);
        // The timer itself runs backwards on the way down, so the return retraces the same curve.
        timer += goingUp ? Time::deltaTime() : -Time::deltaTime();
        if (goingUp && timer >= tweenTime) {
            value = end;
            goingUp = false;
        } else if (!goingUp && timer <= 0.0f) {
            value = start;
            goingUp = true;
        }
        if (OnFloatUpdate) {
            OnFloatUpdate(value);
        }
        co_await NextFrame{};
    }
}

} // namespace app
