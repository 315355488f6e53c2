#include "engine/store/CredentialStore.h"

#include "engine/core/Log.h"
#include "engine/store/SecretLibrary.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using engine::CredentialCollection;
using engine::CredentialStore;

namespace {

// Where no Secret Service answers, every operation says so; nothing pretends to have stored the secret.
TEST(CredentialStore, WithoutASessionBusItIsUnavailable) {
    // Nothing in this program uses D-Bus before: the session bus is looked up here first.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/engine-tests/bus", 1);
    unsetenv("DISPLAY");
    engine::LogCapture log;
    CredentialStore store("org.example.EngineTests.Credentials", CredentialCollection::Session);
    EXPECT_FALSE(store.available());

    const std::string secret = "Zq8-unmistakable-secret-4711";
    engine::Status stored = store.set("password", secret);
    ASSERT_FALSE(stored.ok());
    EXPECT_NE(stored.error().find("No Secret Service"), std::string::npos) << stored.error();
    EXPECT_EQ(stored.error().find(secret), std::string::npos);

    auto read = store.get("password");
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find("No Secret Service"), std::string::npos) << read.error();
    EXPECT_FALSE(store.remove("username").ok());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "No Secret Service"), 2) << "failed writes are logged";
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
}

// A keyring client that cannot be opened, or lacks a function the store calls, is no keyring: every call
// fails and says so, nothing crashes, and the loader's reason is logged once however often the store is used.
TEST(CredentialStore, WithoutAUsableClientLibraryItIsUnavailable) {
    const char* sonames[] = {"libsecret-engine-tests-absent.so.0", "libm.so.6"};
    for (const char* soname : sonames) {
        SCOPED_TRACE(soname);
        engine::LogCapture log;
        engine::SecretLibrary library(soname);
        ASSERT_FALSE(library.loaded());
        ASSERT_FALSE(library.error().empty());
        CredentialStore store("org.example.EngineTests.Credentials", CredentialCollection::Session, library);

        EXPECT_FALSE(store.available());
        const std::string secret = "Zq8-unmistakable-secret-4711";
        engine::Status stored = store.set("password", secret);
        ASSERT_FALSE(stored.ok());
        EXPECT_NE(stored.error().find(soname), std::string::npos) << stored.error();
        EXPECT_FALSE(store.set("password", secret).ok());
        auto read = store.get("password");
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error().find("cannot be read"), std::string::npos) << read.error();
        EXPECT_FALSE(store.remove("password").ok());
        EXPECT_FALSE(store.available());

        EXPECT_EQ(log.count(engine::LogLevel::Warning, library.error()), 1);
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
    }
}

} // namespace
