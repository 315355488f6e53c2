#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace app {

// Writes every data event and the resulting record list to the log, so that a headless run (and the
// end-to-end tests reading its log) can follow the sync.
class DataEventLog : public engine::Behaviour<DataEventLog> {
public:
    // "Data event: Server Response True "OK"".
    static std::string describe(int type, int status, bool isSuccess, const std::string& message);

private:
    void awake() override;

    engine::ScopedConnection mStatus;
    engine::ScopedConnection mFinished;
    engine::ScopedConnection mConnection;
};

} // namespace app
