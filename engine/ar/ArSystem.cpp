#include "engine/ar/ArSystem.h"

#include "engine/ar/ArPlaneManager.h"
#include "engine/ar/ArSession.h"
#include "engine/ar/ArSessionOrigin.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Destroyed before its application (it is one of its services, or a test's, which goes first).
ArSystem::ArSystem(Application& app) : mApp(&app) {
    mSystemId = app.addSystem(FrameStep::PlatformCallbacks, [this] { tick(); });
}

ArSystem::~ArSystem() {
    mApp->removeSystem(mSystemId);
}

std::int64_t ArSystem::frameCount() const {
    return mApp != nullptr ? mApp->clock().frameCount : -1;
}

PlaneDetectionMode ArSystem::detectionMode() const {
    PlaneDetectionMode mode = PlaneDetectionMode::None;
    for (const auto& weak : mManagers) {
        if (const ArPlaneManager* m = weak.get(); m != nullptr && m->isActiveAndEnabled()) {
            mode = mode | m->requestedDetectionMode;
        }
    }
    return mode;
}

void ArSystem::requestSession(const ArSession& owner) {
    if (mOwner != nullptr && mOwner != &owner) {
        Log::warning(
            "ArSession: a session runs already for another ArSession component; this one is ignored");
        return;
    }
    mOwner = &owner;
    tryBegin();
    if (!mRunning) {
        Log::warning("ArSession: the AR session cannot start in the state " + std::string(toString(state())) +
                     "; it starts once the device is ready");
    }
}

void ArSystem::tryBegin() {
    if (mOwner != nullptr && !mRunning) {
        mRunning = beginSession();
    }
}

void ArSystem::stopSession(const ArSession& owner) {
    if (mOwner != &owner) {
        return;
    }
    if (mRunning) {
        endSession();
    }
    mRunning = false;
    mOwner = nullptr;
}

void ArSystem::enroll(ArSessionOrigin& origin) {
    withdraw(origin);
    mOrigins.emplace_back(&origin);
}

void ArSystem::withdraw(const ArSessionOrigin& origin) {
    std::erase_if(mOrigins, [&](const Weak<ArSessionOrigin>& w) { return w.get() == &origin || !w.alive(); });
}

void ArSystem::enroll(ArPlaneManager& manager) {
    withdraw(manager);
    mManagers.emplace_back(&manager);
}

void ArSystem::withdraw(const ArPlaneManager& manager) {
    std::erase_if(mManagers,
                  [&](const Weak<ArPlaneManager>& w) { return w.get() == &manager || !w.alive(); });
}

void ArSystem::tick() {
    advance(mApp->clock().unscaledDeltaTime);
    tryBegin();

    const bool tracked = mRunning && tracking();
    if (tracked != mReportedTracking) {
        mReportedTracking = tracked;
        trackingChanged.raise(tracked);
    }
    // Listeners may enable or disable components meanwhile: walk copies.
    if (mRunning && tracking()) {
        const Pose pose = devicePose();
        const auto origins = mOrigins;
        for (const auto& weak : origins) {
            if (ArSessionOrigin* o = weak.get(); o != nullptr && o->isActiveAndEnabled()) {
                o->follow(pose);
            }
        }
    }
    const auto managers = mManagers;
    for (const auto& weak : managers) {
        if (ArPlaneManager* m = weak.get(); m != nullptr && m->isActiveAndEnabled()) {
            m->sync(planes());
        }
    }
}

} // namespace engine
