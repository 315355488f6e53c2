#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <string>

namespace app {

// Keeps the app-wide connectivity flag: pings the ping URL, re-checks 5 s after every check and on every
// pause or resume once the first check has reported.
class ConnectionChecker : public engine::Behaviour<ConnectionChecker> {
public:
    bool InitialConnectionCheckCompleted = false;
    engine::RoutineHandle checkRoutine;
    engine::RoutineHandle timerRoutine;
    // The settings' ping URL unless set before the checker comes to life.
    std::string pingUrl;
    static constexpr float countdown = 5.0f;
    static constexpr float timeout = 10.0f;

    static inline engine::Event<ConnectionChecker, bool> OnConnectionUpdate;

    [[nodiscard]] static bool ConnectionStatus() { return sConnectionStatus; }
    // Raises OnConnectionUpdate only when the value changes.
    static void SetConnectionStatus(bool connected);

    engine::Routine GetConnectionStatus();
    void CheckConnection();
    void RecheckConnectionTimer(float time);
    engine::Routine PingConnectionInterval(float time);
    void ForceRunEvent(bool isConnected);

private:
    void awake() override;
    void onApplicationPause(bool paused) override;
    void completeCheck();

    static inline bool sConnectionStatus = false;
};

} // namespace app
