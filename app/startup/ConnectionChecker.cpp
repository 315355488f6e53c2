/*
 * Pings an address, publishes whether it answered, and keeps repeating itself through two
 * routines. GetConnectionStatus ends in completeCheck, which starts the timer routine; when its
 * wait is over, that routine calls CheckConnection, which starts the next check. Each routine
 * stops and restarts the other's handle, so neither stops itself. The resulting flag is static and
 * thus shared by the whole app.
 */
#include "app/startup/ConnectionChecker.h"

#include "app/shared/AppSettings.h"
#include "app/shared/EventManager.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/net/Reachability.h"
#include "engine/net/SimpleRequest.h"

#include <memory>

namespace app {

void ConnectionChecker::awake() {
    // The scene (or a test) may name another address before the checker comes to life.
    if (pingUrl.empty()) {
        if (const auto* settings = app().find<AppSettings>()) {
            pingUrl = settings->pingUrl;
        }
    }
}

void ConnectionChecker::SetConnectionStatus(bool connected) {
    if (sConnectionStatus != connected) {
        sConnectionStatus = connected;
        OnConnectionUpdate.raise(connected);
    }
}

engine::Routine ConnectionChecker::GetConnectionStatus() {
    if (engine::Reachability::query() == engine::NetworkReachability::NotReachable) {
        co_await engine::EndOfFrame{};
        SetConnectionStatus(false);
        EventManager::InternetConnectionStatus(false, "Failed: network not reachable");
        completeCheck();
        co_await engine::NextFrame{};
        co_return;
    }

    // Owned by this routine's frame, so a stopped check also aborts its ping.
    auto request = std::make_unique<engine::SimpleRequest>(app().http());
    request->start(pingUrl);
    float timer = 0.0f;
    while (!request->done() && timer < timeout) {
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The clock outranks the answer: a ping that finishes without error in the frame where the
    // timer goes from 9.99 to 10.01 still fails, and its empty error text selects the timeout
    // message.
    bool failed = !request->error().empty() || timer >= timeout;
    co_await engine::EndOfFrame{};
    if (failed) {
        SetConnectionStatus(false);
        EventManager::InternetConnectionStatus(
            false, request->error().empty() ? "Failed: ping timeout" : "Failed: " + request->error());
    } else {
        SetConnectionStatus(true);
        EventManager::InternetConnectionStatus(true, "Success");
    }
    completeCheck();
    request->release();
    co_await engine::NextFrame{};
}

void ConnectionChecker::completeCheck() {
    if (!InitialConnectionCheckCompleted) {
        // The flag starts as false, so a first offline result changes nothing and
        // SetConnectionStatus stays silent; this raises the event anyway. A first online result is
        // therefore heard twice.
        ForceRunEvent(sConnectionStatus);
    }
    RecheckConnectionTimer(countdown);
}

void ConnectionChecker::CheckConnection() {
    stopRoutine(checkRoutine);
    checkRoutine = startRoutine(GetConnectionStatus());
}

void ConnectionChecker::RecheckConnectionTimer(float time) {
    stopRoutine(timerRoutine);
    timerRoutine = startRoutine(PingConnectionInterval(time));
}

engine::Routine ConnectionChecker::PingConnectionInterval(float time) {
    co_await engine::Seconds{time};
    CheckConnection();
}

void ConnectionChecker::ForceRunEvent(bool isConnected) {
    OnConnectionUpdate.raise(isConnected);
    InitialConnectionCheckCompleted = true;
}

void ConnectionChecker::onApplicationPause(bool paused) {
    (void)paused;
    // Until the first check has reported, Main's launch is waiting on checkRoutine, which
    // CheckConnection would stop.
    if (InitialConnectionCheckCompleted) {
        CheckConnection();
    }
}

} // namespace app
