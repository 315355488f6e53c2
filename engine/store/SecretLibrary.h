#pragma once

#include "engine/core/SystemLibrary.h"

#include <libsecret/secret.h>
#include <string>

namespace engine {

// libsecret's Secret Service client and the few GLib functions its callers need (errors, frees, unrefs),
// opened the first time a credential is read, written or removed. Linked, libsecret would bring GIO,
// GObject, GLib and their own dependencies into every launch, and a launch with no signed-in partner never
// asks the keyring for anything. GLib's and GObject's functions are found through libsecret, which needs
// them itself, so they are the copies libsecret calls.
class SecretLibrary : public SystemLibrary {
public:
    // soname: the library to open, usually SHOWCASE_LIBSECRET (the one the program was built against).
    // Failing to open it, or to find a function, is logged once, here, with the loader's reason.
    explicit SecretLibrary(std::string soname);

    // The process's one copy, opened at the first call.
    static const SecretLibrary& system();

    // To be called only while loaded() is true: a library lacking one of them is not used at all.
    decltype(&secret_service_get_sync) serviceGet = nullptr;
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) freePassword = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    decltype(&g_object_unref) unref = nullptr;
};

} // namespace engine
