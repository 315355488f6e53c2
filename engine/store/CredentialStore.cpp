#include "engine/store/CredentialStore.h"

#include "engine/core/Log.h"
#include "engine/store/SecretLibrary.h"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* KEY_ATTRIBUTE = "key";

// The schema is built per call: libsecret reads it during the call only.
SecretSchema schemaNamed(const std::string& name) {
    SecretSchema schema{};
    schema.name = name.c_str();
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0].name = KEY_ATTRIBUTE;
    schema.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return schema;
}

// Ends the variadic attribute lists of libsecret's calls.
constexpr const char* END_OF_ATTRIBUTES = nullptr;

bool serviceAnswers(const SecretLibrary& secret) {
    if (!secret.loaded()) {
        return false;
    }
    GError* error = nullptr;
    // Opening a session is a real call: it fails when nothing owns the Secret Service's name.
    SecretService* service = secret.serviceGet(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (error != nullptr) {
        secret.freeError(error);
    }
    if (service == nullptr) {
        return false;
    }
    secret.unref(service);
    return true;
}

// The error of a failed call, in words for the log and the user; frees error. Never holds the value.
std::string failureText(const SecretLibrary& secret, const char* what, std::string_view key, GError* error) {
    const std::string credential = "the credential \"" + std::string(key) + "\" cannot be " + what;
    if (!secret.loaded()) {
        return "No Secret Service client (" + secret.soname() + ") can be opened, so " + credential;
    }
    std::string reason = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) {
        secret.freeError(error);
    }
    if (!serviceAnswers(secret)) {
        return "No Secret Service (desktop keyring) answers on the session bus, so " + credential + " (" +
               reason + ")";
    }
    return "The desktop keyring did not let the credential \"" + std::string(key) + "\" be " + what + " (" +
           reason + ")";
}

} // namespace

CredentialStore::CredentialStore(std::string schema, CredentialCollection collection)
    : mSchema(std::move(schema)), mCollection(collection) {}

CredentialStore::CredentialStore(std::string schema, CredentialCollection collection,
                                 const SecretLibrary& library)
    : mSchema(std::move(schema)), mCollection(collection), mLibrary(&library) {}

const SecretLibrary& CredentialStore::library() const {
    return mLibrary != nullptr ? *mLibrary : SecretLibrary::system();
}

bool CredentialStore::available() const {
    return serviceAnswers(library());
}

Result<std::optional<std::string>> CredentialStore::get(std::string_view key) const {
    const SecretLibrary& secret = library();
    if (!secret.loaded()) {
        return Result<std::optional<std::string>>::failure(failureText(secret, "read", key, nullptr));
    }
    std::string k(key);
    SecretSchema schema = schemaNamed(mSchema);
    GError* error = nullptr;
    gchar* value = secret.lookup(&schema, nullptr, &error, KEY_ATTRIBUTE, k.c_str(), END_OF_ATTRIBUTES);
    if (error != nullptr) {
        return Result<std::optional<std::string>>::failure(failureText(secret, "read", key, error));
    }
    if (value == nullptr) {
        return std::optional<std::string>();
    }
    std::optional<std::string> out(value);
    secret.freePassword(value); // wipes the copy libsecret made
    return out;
}

Status CredentialStore::set(std::string_view key, std::string_view value) {
    if (key.empty()) {
        return Status::failure("CredentialStore::set(): the key is empty");
    }
    const SecretLibrary& secret = library();
    if (!secret.loaded()) {
        std::string text = failureText(secret, "stored", key, nullptr);
        Log::warning(text);
        return Status::failure(text);
    }
    std::string k(key);
    std::string v(value);
    std::string label = mSchema + ": " + k;
    SecretSchema schema = schemaNamed(mSchema);
    const char* collection =
        mCollection == CredentialCollection::Session ? SECRET_COLLECTION_SESSION : SECRET_COLLECTION_DEFAULT;
    GError* error = nullptr;
    gboolean stored = secret.store(&schema, collection, label.c_str(), v.c_str(), nullptr, &error,
                                   KEY_ATTRIBUTE, k.c_str(), END_OF_ATTRIBUTES);
    // Our own copy of the secret does not linger in freed memory either.
    std::fill(v.begin(), v.end(), '\0');
    if (stored == FALSE) {
        std::string text = failureText(secret, "stored", key, error);
        Log::warning(text);
        return Status::failure(text);
    }
    return {};
}

Status CredentialStore::remove(std::string_view key) {
    const SecretLibrary& secret = library();
    GError* error = nullptr;
    if (secret.loaded()) {
        std::string k(key);
        SecretSchema schema = schemaNamed(mSchema);
        secret.clear(&schema, nullptr, &error, KEY_ATTRIBUTE, k.c_str(), END_OF_ATTRIBUTES);
    }
    if (!secret.loaded() || error != nullptr) {
        std::string text = failureText(secret, "removed", key, error);
        Log::warning(text);
        return Status::failure(text);
    }
    return {};
}

} // namespace engine
