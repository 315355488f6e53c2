#pragma once

#include "engine/core/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where the Secret Service keeps the items: the user's default keyring (kept across sessions, unlocked at
// login) or the session collection, which lives in memory until the keyring daemon ends (tests).
enum class CredentialCollection { Default, Session };

class SecretLibrary;

// Secrets of the app ("username", "password") in the desktop's keyring, through libsecret's Secret Service
// client. Items carry the store's schema and one attribute, the key. The calls wait for the Secret Service
// (and for the user when the keyring asks to be unlocked). Where no Secret Service answers, reads and
// writes fail with a text that says so (failed writes and removals are also logged as warnings), and
// available() is false: nothing ever falls back to a file, and no secret appears in a text or the log.
// libsecret is opened at the first call that needs it (SecretLibrary); where it cannot be, the store is one
// without a Secret Service.
class CredentialStore {
public:
    // schema: a name of the app's own, such as "org.example.App.Credentials".
    explicit CredentialStore(std::string schema,
                             CredentialCollection collection = CredentialCollection::Default);
    // Through the given library instead of the process's (which is then never opened).
    CredentialStore(std::string schema, CredentialCollection collection, const SecretLibrary& library);

    // Whether a Secret Service answers on the session bus; asks again each time.
    [[nodiscard]] bool available() const;

    // The stored value; nothing when the key has none.
    [[nodiscard]] Result<std::optional<std::string>> get(std::string_view key) const;
    Status set(std::string_view key, std::string_view value);
    // Removing a key that has no value succeeds.
    Status remove(std::string_view key);

private:
    [[nodiscard]] const SecretLibrary& library() const;

    std::string mSchema;
    CredentialCollection mCollection;
    const SecretLibrary* mLibrary = nullptr;
};

} // namespace engine
