#pragma once

#include "app/startup/XMLReader.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <memory>

namespace app {

class ConnectionChecker;

// The launch: device profile and palette, one connectivity check, then one of the four catalogue paths
// (clean sync, sync on top of the local data, local read, or the refusal of a first run while offline).
class Main : public engine::Behaviour<Main> {
public:
    ConnectionChecker* connectionChecker = nullptr;
    std::shared_ptr<XMLReader> xmlReader;
    bool isFreshAppRun = false;

    static constexpr const char* VERSION_STAMP_KEY = "firstlogin";
    static constexpr const char* FIRST_LOGIN_OFFLINE =
        "An internet connection is needed on first login. Please connect and try again.";

    engine::Routine GetLatestXMLData(bool internetConnectionAvailable);
    void SaveVersionStamp(int versionControl);
    // Bound to the dismiss buttons of the start-up error pop-up.
    void RetryCleanConnectionRequest();
    engine::Routine RetryCleanConnectionRequestReset();

private:
    void start() override;
    engine::Routine launch();
};

} // namespace app
