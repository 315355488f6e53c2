#pragma once

// Frame-stepped routines as C++20 coroutines. A routine is started on a component (Component::startRoutine),
// runs at once up to its first wait and then resumes in the frame loop's routine pass (or its end-of-frame
// pass). It ends when its body returns, when it is stopped through its handle or by stopAllRoutines, or when
// the owner's node stops being active in the hierarchy.
//
//     Routine Screen::fadeIn() {
//         co_await Seconds{0.25f};
//         co_await EndOfFrame{};
//         co_await Until{[this] { return ready; }};
//         co_await startRoutine(load()); // waits for another routine to end
//     }

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Lifecycle;

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    float value = 0.0f;
};
struct Until {
    std::function<bool()> condition;
};

inline NextFrame nextFrame() {
    return {};
}
inline EndOfFrame endOfFrame() {
    return {};
}
inline Seconds seconds(float s) {
    return Seconds{s};
}
inline Until until(std::function<bool()> c) {
    return Until{std::move(c)};
}

namespace detail {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until, Routine };

struct RoutineState {
    std::coroutine_handle<> handle;
    Component* owner = nullptr;
    // The driver that started it; its waits are measured against its clock.
    Lifecycle* lifecycle = nullptr;
    WaitKind wait = WaitKind::None;
    std::int64_t waitFrame = 0;
    double waitStart = 0.0;
    double waitSeconds = 0.0;
    std::uint64_t waitEndOfFrameSerial = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> awaited;
    std::vector<std::weak_ptr<RoutineState>> waiters;
    bool running = false;
    bool done = false;
    bool resumeWhenDone = false; // a waiter of a routine that ended outside a routine pass
};

} // namespace detail

class Routine;

// Refers to a started routine; empty when the start was refused. Copies refer to the same routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : mState(std::move(s)) {}
    [[nodiscard]] bool running() const { return mState && !mState->done; }
    [[nodiscard]] bool empty() const { return !mState; }
    explicit operator bool() const { return running(); }
    [[nodiscard]] const std::shared_ptr<detail::RoutineState>& state() const { return mState; }
    void reset() { mState.reset(); }

private:
    std::shared_ptr<detail::RoutineState> mState;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        detail::RoutineState* state;
        bool ready;
        [[nodiscard]] bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::shared_ptr<detail::RoutineState> state = std::make_shared<detail::RoutineState>();

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept;
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(NextFrame) const;
        WaitAwaiter await_transform(EndOfFrame) const;
        WaitAwaiter await_transform(Seconds s) const;
        WaitAwaiter await_transform(Until u) const;
        WaitAwaiter await_transform(const RoutineHandle& other) const;
        // A routine that is not yet started is started on the same owner and waited for.
        WaitAwaiter await_transform(Routine&& other) const;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler; the Routine object is empty afterwards.
    Handle release() { return std::exchange(mHandle, {}); }
    [[nodiscard]] bool valid() const { return static_cast<bool>(mHandle); }

private:
    explicit Routine(Handle h) : mHandle(h) {}
    Handle mHandle;
};

} // namespace engine
