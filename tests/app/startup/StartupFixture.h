/*
 * Gives the start-up tests a common base and the builders for their feed documents. The
 * constructor of StartupFixture finishes the whole setting before a test body runs, so a test
 * changes only what differs and then steps the application with runUntil. Data events raised on
 * the way become text lines in events, which tests compare whole or by prefix. The builders nest:
 * model() makes the XML for the models field of a FeedProduct, and feed() wraps the products into
 * a catalogue.
 */
#pragma once

// A headless application with the start-up services' surroundings: its own data folder and settings store,
// the settings pointed at a scripted HTTPS server, the application's HTTP client polled by the frame loop,
// the versioned archive cache in the data folder, and a record of every data event.

#include "app/shared/AppSettings.h"
#include "app/shared/DeviceInfo.h"
#include "app/shared/EventManager.h"
#include "engine/assets/ArchiveCache.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Reachability.h"
#include "engine/store/FileSystem.h"
#include "engine/store/Prefs.h"
#include "tests/support/TestHttpsServer.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace test {

// Joins the parts with slashes, as in "Server/Response/true/OK". The last slash stays when the
// message is empty, so a plain success reads "Data/Response/true/".
inline std::string eventText(app::EventType t, app::EventStatus s, bool ok, const std::string& m) {
    return std::string(app::toString(t)) + "/" + app::toString(s) + "/" + (ok ? "true" : "false") + "/" + m;
}

// Serves both as the default of feed() and as the namespace in the settings, so a built feed
// matches unless a test passes another one.
inline constexpr const char* CATALOGUE_NS = "https://catalogue.test/SatcomProductCatalog.xsd";

class StartupFixture : public ::testing::Test {
protected:
    StartupFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, which would turn into nested folders.
        for (char& c : name) {
            if (c == '/') {
                c = '-';
            }
        }
        // Per process as well: several build trees may run the same test at once.
        dataDir = std::filesystem::temp_directory_path() /
                  ("showcase-startup-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::fs::setPersistentDataPath(dataDir);
        engine::Prefs::open(dataDir / "prefs.json");

        settings.feedUrl = server.url("/api/satcom/products/v1?scope=onlyProductsWithModels");
        settings.pingUrl = server.url("/ping");
        settings.namespaceUri = NS;
        settings.caFile = server.caFile();
        settings.reachability = "reachable";
        // Comes after the fields are filled. A test that changes settings meant for the client has
        // to apply them again.
        settings.apply(http);
        settings.apply(application.add<engine::ArchiveCache>(dataDir / "ArchiveCache"));
        // These are static and a test may change them, as the platform test does with Os, so they
        // are set anew for each test.
        app::DeviceInfo::Os = app::OS::Windows;
        app::DeviceInfo::Memory = app::DeviceMemory::standardMemoryDevice;
        app::DeviceInfo::EditorMode = false;

        test::TestReply ok;
        ok.body = "pong";
        server.route("/ping", ok);

        mEvents = app::EventManager::OnDataStatusEvent.connect(
            [this](app::EventType t, app::EventStatus s, bool ok, const std::string& m) {
                events.push_back(eventText(t, s, ok, m));
            });
    }

    // Requests are aborted while their owners still exist. The folder goes last, after the
    // settings store that keeps its file there has been closed.
    ~StartupFixture() override {
        http.abortAll();
        engine::Reachability::setOverride(std::nullopt);
        engine::Prefs::close();
        application.scenes().unloadAll();
        std::filesystem::remove_all(dataDir);
    }

    // Runs frames until the condition holds; the frame limit only stops a broken test.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 3000) {
        // The condition is tested before each frame and once more after the last one, so a
        // condition that already holds costs no frame.
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) {
                return true;
            }
            application.runFrame();
        }
        return condition();
    }

    void writeFile(const std::filesystem::path& relative, const std::string& bytes) {
        std::filesystem::create_directories((dataDir / relative).parent_path());
        ASSERT_TRUE(engine::fs::writeAtomic(dataDir / relative, bytes));
    }
    [[nodiscard]] bool exists(const std::filesystem::path& relative) const {
        return std::filesystem::exists(dataDir / relative);
    }
    [[nodiscard]] std::vector<std::string> filesIn(const std::filesystem::path& relative) const {
        std::vector<std::string> names;
        for (const auto& p : engine::fs::listFiles(dataDir / relative, "*")) {
            names.push_back(p.filename().string());
        }
        return names;
    }

    static constexpr const char* NS = CATALOGUE_NS;

    // The order of these members matters: http and settings refer to services added to
    // application, so application has to be constructed before them.
    engine::Application application;
    engine::HttpClient& http = application.add<engine::HttpClient>();
    app::AppSettings& settings = application.add<app::AppSettings>();
    engine::Scene* scene = application.scenes().createScene("Main", 1);
    TestHttpsServer server;
    std::filesystem::path dataDir;
    engine::LogCapture log;
    std::vector<std::string> events;

private:
    // Declared after events, so it is destroyed first and the listener never writes to a list that
    // is gone.
    engine::ScopedConnection mEvents;
};

// A feed document: products as (sku, name, models) where models is raw XML of <Model> elements.
struct FeedProduct {
    std::string sku;
    std::string name;
    std::string models;
    std::string description = "";
};

// Texts are pasted in without escaping. That lets models carry raw XML and names carry odd bytes,
// but an ampersand or angle bracket in a name would break the document.
inline std::string feed(const std::vector<FeedProduct>& products, const std::string& ns = CATALOGUE_NS) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Catalog xmlns=\"" + ns +
                      "\"><Generated>2026-01-01</Generated><Products>";
    for (const auto& p : products) {
        xml += "<Product><Sku>" + p.sku + "</Sku><Name>" + p.name + "</Name><IncludedInDescription>" +
               p.description + "</IncludedInDescription><Models>" + p.models + "</Models></Product>";
    }
    return xml + "</Products></Catalog>";
}

inline std::string model(const std::string& platform, const std::vector<std::string>& urls) {
    std::string xml = "<Model><Platform>" + platform + "</Platform><Urls>";
    for (const auto& u : urls) {
        // An entry that already starts as a Url element is taken as it is, which lets a test add
        // attributes such as LastModified; a bare address gets wrapped.
        xml += u.rfind("<Url", 0) == 0 ? u : "<Url>" + u + "</Url>";
    }
    return xml + "</Urls></Model>";
}

} // namespace test
