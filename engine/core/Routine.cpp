/*
 * Turns each co_await in a routine into a wait record in the shared RoutineState. The
 * await_transform overloads write what is waited for and return an awaiter that either continues
 * at once or suspends. Since await_suspend does nothing, resuming depends on the scheduler reading
 * that record. A Routine owns its coroutine frame until release() hands it over.
 */
#include "engine/core/Routine.h"

#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

#include <exception>

namespace engine {

using detail::WaitKind;

namespace {
Lifecycle& lifecycleOf(const detail::RoutineState& state) {
    return state.lifecycle != nullptr ? *state.lifecycle : Application::current()->lifecycle();
}
} // namespace

std::suspend_always Routine::promise_type::final_suspend() noexcept {
    state->done = true;
    // Suspending here keeps the frame alive after the body ends, so it must be destroyed through
    // its handle.
    return {};
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::error("A routine ended with an unknown exception");
    }
    state->done = true;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) const {
    state->wait = WaitKind::NextFrame;
    state->waitFrame = lifecycleOf(*state).frame();
    return {state.get(), false};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) const {
    state->wait = WaitKind::EndOfFrame;
    state->waitEndOfFrameSerial = lifecycleOf(*state).endOfFrameSerial();
    return {state.get(), false};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Seconds s) const {
    auto& lc = lifecycleOf(*state);
    state->waitFrame = lc.frame();
    // A wait of zero or less still gives up one frame: Seconds{0} awaited in frame 10 is stored as
    // a NextFrame wait with waitFrame 10.
    if (s.value <= 0.0f) {
        state->wait = WaitKind::NextFrame;
    } else {
        state->wait = WaitKind::Seconds;
        state->waitStart = lc.time();
        state->waitSeconds = s.value;
    }
    return {state.get(), false};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Until u) const {
    // Calling an empty std::function would throw, so a missing condition counts as met. One that
    // already holds costs no suspension.
    if (!u.condition || u.condition()) {
        return {state.get(), true};
    }
    state->wait = WaitKind::Until;
    state->condition = std::move(u.condition);
    return {state.get(), false};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) const {
    if (!other.running()) {
        return {state.get(), true};
    }
    state->wait = WaitKind::Routine;
    state->awaited = other.state();
    // The waiter holds the awaited state strongly, while the list back to the waiters is weak, so
    // the two never keep each other alive.
    other.state()->waiters.push_back(state);
    return {state.get(), false};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Routine&& other) const {
    if (state->owner == nullptr) {
        return {state.get(), true};
    }
    RoutineHandle h = lifecycleOf(*state).startRoutine(*state->owner, std::move(other));
    // If the routine already ended during its start, or the start was refused, h is not running
    // and the caller continues without suspending.
    return await_transform(h);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (mHandle) {
            mHandle.destroy();
        }
        mHandle = std::exchange(o.mHandle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (mHandle) {
        mHandle.destroy();
    }
}

} // namespace engine
