#pragma once

#include "engine/core/Component.h"

namespace app {

// Signs the partner in again in the background when the app starts, with the credentials the keyring
// kept, so that the record, the logo and the portal's session are fresh.
class GeneralPreparer : public engine::Behaviour<GeneralPreparer> {
private:
    void start() override;
};

} // namespace app
