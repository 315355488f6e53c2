/*
 * Runs the frame loop over the clock, lifecycle, scenes, backend and services. A frame advances
 * the clock first, then goes through fixed steps, updates, layout and rendering, with registered
 * systems called between the lifecycle passes. Pause and quit requests are only recorded, and the
 * loop acts on them at set points. Services are owned and destroyed here, while published objects
 * are held weakly.
 */
#include "engine/core/Application.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace engine {

namespace {
// Each application remembers the one before it and restores it when destroyed, so nested ones must
// go in reverse order of creation.
Application* sCurrent = nullptr;

double realSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Application::Application(AppOptions options)
    : mOptions(options), mLifecycle(std::make_unique<Lifecycle>(mClock)), mPrevious(sCurrent) {
    sCurrent = this;
    mScenes = std::make_unique<SceneManager>(*this);
}

Application::~Application() {
    quitRequested.raise();
    mScenes->unloadAll();
    mLifecycle->destructionPoint();
    // The scenes' components may use the services up to their onDestroy; the services go next, newest
    // first, while the application they hook into is still whole.
    destroyServices();
    mBackend.reset();
    mScenes.reset();
    mLifecycle.reset();
    sCurrent = mPrevious;
}

Application* Application::current() {
    if (sCurrent == nullptr) {
        Log::error("Application::current(): no application exists; create an engine::Application first");
        std::abort();
    }
    return sCurrent;
}

Application* Application::tryCurrent() {
    return sCurrent;
}

namespace detail {
void missingService(const char* name) {
    Log::error(std::string("Application: no ") + name +
               " was added to this application; add one with "
               "app.add<" +
               name + ">() where the run (or the test) is set up");
    std::abort();
}
void duplicateService(const char* name) {
    Log::error(std::string("Application::add(): a ") + name +
               " was added already; every service exists once");
    std::abort();
}
} // namespace detail

void* Application::findService(const void* key) const {
    for (const Service& s : mServices) {
        if (s.key == key) {
            return s.object;
        }
    }
    return nullptr;
}

void Application::destroyServices() {
    while (!mServices.empty()) {
        Service s = mServices.back();
        // Popped before it is destroyed, so a lookup from its destructor no longer finds this
        // service but still finds the older ones.
        mServices.pop_back();
        s.destroy(s.object);
    }
}

const Application::Published* Application::findPublished(const void* key) const {
    for (const Published& p : mPublished) {
        if (p.key == key) {
            // An entry whose object has died counts as absent, though it stays listed until
            // setPublished() reuses it or clearPublished() removes it.
            return p.life.alive() ? &p : nullptr;
        }
    }
    return nullptr;
}

void Application::setPublished(const void* key, Object& life, void* object, Wins rule) {
    for (Published& p : mPublished) {
        if (p.key == key) {
            // Under a rule other than Last, a living object keeps its key and the new one is
            // ignored.
            if (rule == Wins::Last || !p.life.alive()) {
                p.life = Weak<Object>(&life);
                p.object = object;
            }
            return;
        }
    }
    mPublished.push_back(Published{key, Weak<Object>(&life), object});
}

void Application::clearPublished(const void* key, const void* object) {
    std::erase_if(mPublished, [&](const Published& p) {
        // A null object clears the key whoever holds it; otherwise the entry must still point at
        // that object, so a replaced object cannot remove its successor.
        return p.key == key && (object == nullptr || p.object == object);
    });
}

int Application::addSystem(FrameStep step, std::function<void()> fn) {
    int id = mNextSystem++;
    mSystems.emplace(step, std::make_pair(id, std::move(fn)));
    return id;
}

void Application::removeSystem(int id) {
    for (auto it = mSystems.begin(); it != mSystems.end(); ++it) {
        if (it->second.first == id) {
            mSystems.erase(it);
            return;
        }
    }
}

void Application::runSystems(FrameStep step) {
    auto range = mSystems.equal_range(step);
    // Runs copies, so a system may add or remove systems safely; a change shows the next time this
    // step runs, and one removed midway still gets its call.
    std::vector<std::function<void()>> fns;
    for (auto it = range.first; it != range.second; ++it) {
        fns.push_back(it->second.second);
    }
    for (auto& fn : fns) {
        fn();
    }
}

void Application::requestPause(bool paused) {
    // The field holds -1 for no request, 0 for resume and 1 for pause. A later request overwrites
    // an earlier one, so pausing and resuming between two frames gives no callback.
    mPendingPause = paused ? 1 : 0;
}

void Application::runFrame(float frameSeconds) {
    // 1. clock
    if (frameSeconds < 0.0f) {
        // A negative argument asks for the time to be chosen here. The first frame has no earlier
        // reading to subtract, so it takes the nominal time.
        if (headless() || mFirstFrame) {
            frameSeconds = mOptions.frameTime;
        } else {
            double now = realSeconds();
            frameSeconds = static_cast<float>(now - mLastRealTime);
        }
    }
    frameSeconds = std::min(frameSeconds, Time::MAX_DELTA);
    // std::min passes a NaN first argument through, so it is caught here; positive infinity was
    // already cut to MAX_DELTA.
    if (!std::isfinite(frameSeconds) || frameSeconds < 0.0f) {
        frameSeconds = mOptions.frameTime;
    }
    mFirstFrame = false;
    mLastRealTime = realSeconds();
    mClock.advance(frameSeconds);

    // 2. platform poll
    if (mBackend && !mBackend->poll()) {
        quit();
    }
    runSystems(FrameStep::PlatformPoll);

    // 3. pause hook
    if (mPendingPause >= 0) {
        bool pause = mPendingPause == 1;
        mPendingPause = -1;
        if (pause != mPaused) {
            mPaused = pause;
            mLifecycle->applicationPause(pause);
        }
    }

    // 4. scene and resource operations
    mScenes->processPending();
    runSystems(FrameStep::SceneOperations);

    // 5. start point A
    mLifecycle->startPoint();

    // 6. fixed steps
    mClock.fixedAccumulator += mClock.deltaTime;
    // With a fixed step of 0.02 and a deltaTime of 0.05 this runs twice and carries 0.01 over; the
    // next such frame reaches 0.06 and runs three times. The 1e-9 keeps rounding from delaying a
    // due step, and may leave the accumulator just below zero.
    while (mClock.fixedAccumulator + 1e-9 >= mClock.fixedDeltaTime) {
        mClock.fixedAccumulator -= mClock.fixedDeltaTime;
        mClock.inFixedStep = true;
        mLifecycle->fixedUpdate();
        runSystems(FrameStep::Physics);
        mClock.inFixedStep = false;
    }
    if (mClock.fixedAccumulator < 0.0) {
        mClock.fixedAccumulator = 0.0;
    }

    // 7. input dispatch, 8. platform callbacks
    runSystems(FrameStep::InputDispatch);
    runSystems(FrameStep::PlatformCallbacks);

    // 9. start point B, 10. update, 11. routines, 12. start point C, 13. late update
    mLifecycle->startPoint();
    mLifecycle->update();
    mLifecycle->routinePass();
    mLifecycle->startPoint();
    mLifecycle->lateUpdate();

    // 14. destruction point 1
    mLifecycle->destructionPoint();

    // 15. layout, 16. render
    runSystems(FrameStep::Layout);
    runSystems(FrameStep::Render);
    if (mBackend) {
        mBackend->present();
    }

    // 17. end-of-frame routines, 18. destruction point 2
    mLifecycle->endOfFramePass();
    mLifecycle->destructionPoint();

    // 19. settings flush and pacing
    runSystems(FrameStep::EndOfFrame);
    if (!headless() && mOptions.targetFrameRate > 0) {
        double budget = 1.0 / mOptions.targetFrameRate;
        // Counts from the start of the frame: at 50 frames per second, 5 ms of work leaves 15 ms
        // of sleep.
        double spent = realSeconds() - mLastRealTime;
        if (spent < budget) {
            std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    }
}

void Application::runFrames(int n) {
    for (int i = 0; i < n && !mQuit; ++i) {
        runFrame();
    }
}

int Application::run() {
    while (!mQuit) {
        if (mPaused && mBackend && mBackend->minimised()) {
            // No frames while paused; keep polling the window so it can come back.
            if (!mBackend->poll()) {
                quit();
                break;
            }
            // A resume is applied only inside runFrame(), so a frame must run here to clear
            // mPaused.
            if (mPendingPause == 0) {
                mFirstFrame = true; // the first frame after a resume has the nominal frame time
                runFrame();
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        runFrame();
        if (mOptions.maxFrames > 0 && mClock.frameCount >= mOptions.maxFrames) {
            break;
        }
    }
    return mExitCode;
}

void Application::quit(int exitCode) {
    // The first call decides the exit code; repeated calls leave it alone.
    if (!mQuit) {
        mExitCode = exitCode;
    }
    mQuit = true;
}

} // namespace engine
