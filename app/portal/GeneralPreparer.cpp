#include "app/portal/GeneralPreparer.h"

#include "app/portal/SyncAPI.h"
#include "engine/core/Log.h"

namespace app {

void GeneralPreparer::start() {
    SyncAPI* sync = SyncAPI::Instance();
    if (sync == nullptr) {
        return;
    }
    PartnerCredentials credentials;
    // Offline the login ignores them: reading them would open the keyring (libsecret, GIO, GLib) at every
    // offline launch for nothing.
    if (sync->online()) {
        auto stored = sync->storedCredentials();
        if (stored && stored->has_value()) {
            credentials = **stored;
        }
    }
    sync->Login(credentials.username, credentials.password, [](const LoginRecord& obj) {
        engine::Log::info(LoginObject::loggedIn(obj) ? "GP: Logged in!" : "GP: Not logged in");
    });
}

} // namespace app
