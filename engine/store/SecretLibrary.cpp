#include "engine/store/SecretLibrary.h"

#include "engine/core/Log.h"

namespace engine {

SecretLibrary::SecretLibrary(std::string soname) : mLibrary(std::move(soname)) {
    mLibrary.find(serviceGet, "secret_service_get_sync");
    mLibrary.find(lookup, "secret_password_lookup_sync");
    mLibrary.find(store, "secret_password_store_sync");
    mLibrary.find(clear, "secret_password_clear_sync");
    mLibrary.find(freePassword, "secret_password_free");
    mLibrary.find(freeError, "g_error_free");
    mLibrary.find(unref, "g_object_unref");
    if (!mLibrary.loaded()) {
        Log::warning("The desktop keyring's client library cannot be used, so no credential can be kept (" +
                     mLibrary.error() + ")");
    }
}

const SecretLibrary& SecretLibrary::system() {
    static const SecretLibrary library{SHOWCASE_LIBSECRET};
    return library;
}

} // namespace engine
