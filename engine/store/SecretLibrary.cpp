/*
 * Resolves the keyring functions by name in a library opened at run time and shares one instance
 * across the process. The loaded() test comes after the last find(), so a single warning covers a
 * failed open and a missing function alike.
 */
#include "engine/store/SecretLibrary.h"

#include "engine/core/Log.h"

namespace engine {

SecretLibrary::SecretLibrary(std::string soname) : SystemLibrary(std::move(soname)) {
    find(serviceGet, "secret_service_get_sync");
    find(lookup, "secret_password_lookup_sync");
    find(store, "secret_password_store_sync");
    find(clear, "secret_password_clear_sync");
    find(freePassword, "secret_password_free");
    find(freeError, "g_error_free");
    find(unref, "g_object_unref");
    if (!loaded()) {
        Log::warning("The desktop keyring's client library cannot be used, so no credential can be kept (" +
                     error() + ")");
    }
}

const SecretLibrary& SecretLibrary::system() {
    static const SecretLibrary library{SHOWCASE_LIBSECRET};
    return library;
}

} // namespace engine
