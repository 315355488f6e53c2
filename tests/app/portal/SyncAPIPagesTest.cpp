// The portal's pages: their addresses, the mobile web view's page events (documents and their toolbar,
// error pages, page errors, the pages' messages, the user's close), cookies for visitors, and the desktop
// web view (the partner's header, the sideways shift of "minimize", "close").

#include "engine/core/SystemInfo.h"
#include "engine/web/DesktopWebView.h"
#include "engine/web/HeadlessWebView.h"
#include "engine/web/MobileWebView.h"
#include "tests/app/portal/PortalFixture.h"

using namespace portaltest;

namespace {

class SyncAPIPages : public PortalFixture {
public:
    // Counts of the service's page events.
    struct Events {
        int closes = 0;
        int minimizes = 0;
    };

    void watch() {
        mCloses = sync->OnClose.connect([this] { ++events.closes; });
        mMinimizes = sync->OnMinimize.connect([this](bool minimize) {
            EXPECT_TRUE(minimize);
            ++events.minimizes;
        });
    }

    engine::HeadlessWebView* page() { return web().currentView(); }
    engine::HeadlessWebView* mobilePage() {
        engine::MobileWebView* view = sync->mobileWebView.get();
        return view != nullptr ? static_cast<engine::HeadlessWebView*>(view->page()) : nullptr;
    }
    engine::HeadlessWebView* desktopPage() {
        return desktop->webView != nullptr ? static_cast<engine::HeadlessWebView*>(desktop->webView->page())
                                           : nullptr;
    }

    // Opens a page and waits for its answer.
    PageResult open(const std::function<void(app::SyncAPI::PageCallback)>& request) {
        PageResult result;
        request(result.callback());
        runUntil([&] { return result.calls > 0; }, 600);
        return result;
    }

    Events events;

private:
    engine::ScopedConnection mCloses;
    engine::ScopedConnection mMinimizes;
};

TEST_F(SyncAPIPages, EachPageHasItsAddress) {
    struct Case {
        app::OS os;
        std::string productID; // "share" for the share page
        std::string path;
        bool desktop; // opened in the desktop web view
    };
    const Case cases[] = {
        {app::OS::Android, "", "/catalogue/", false},
        {app::OS::Android, "ST060KU", "/catalogue/ST060KU", false},
        {app::OS::iOS, "SEA%20TRACK%2060", "/catalogue/SEA TRACK 60", false},
        {app::OS::Android, "share", "/catalogue/share", false},
        {app::OS::Windows, "ST060KU", "/catalogue/ST060KU", true},
        {app::OS::Windows, "", "/catalogue/", true},
        {app::OS::Windows, "share", "/catalogue/share", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(app::toString(c.os)) + " " + c.productID);
        launch(c.os, Pages::Scripted);
        if (c.productID == "share") {
            sync->OpenShareWebView(nullptr);
        } else {
            sync->OpenProductView(c.productID, nullptr);
        }
        engine::HeadlessWebView* opened = c.desktop ? desktopPage() : mobilePage();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->loads().back().url, server.url(c.path));
        EXPECT_EQ(c.desktop, sync->mobileWebView.get() == nullptr);
        EXPECT_EQ(opened->visible(), true);
        sync->CloseWebView();
        runFrames(1);
        EXPECT_EQ(web().views().size(), 0U) << "closed on every role, the desktop's share page too";
    }
}

TEST_F(SyncAPIPages, APageThatLoadsReportsItsAddressAndErrorPagesClose) {
    struct Case {
        std::string productID;
        bool success;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"ST060KU", true, 200, "Successfully navigated to " + server.url("/catalogue/ST060KU")},
        {"NOPE", false, 404, "Unfortunately an error occured"},
        {"unavailable", false, 503, "No server connection"},
    };
    launch(app::OS::Android);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.productID);
        PageResult result = open([&](auto done) { sync->OpenProductView(c.productID, done); });
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(sync->mobileWebView.get() != nullptr, c.success) << "an error page closes the web view";
    }
}

TEST_F(SyncAPIPages, DocumentsGetTheToolbar) {
    launch(app::OS::Android, Pages::Scripted);
    sync->OpenProductView("ST060KU", nullptr);
    engine::HeadlessWebView* view = mobilePage();
    ASSERT_NE(view, nullptr);
    view->finish(200);
    runFrames(1);
    EXPECT_FALSE(view->toolbar().visible);
    struct Case {
        std::string path;
        bool toolbar;
    };
    const Case cases[] = {
        {"/documents/ST060KU-datasheet.pdf", true},
        {"/catalogue/ST060KU", false},
        {"/documents/ST060KU-installation.DOCX", true},
        {"/logos/harbourline.png", true},
        {"/catalogue/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        view->navigateFromPage(server.url(c.path));
        runFrames(1);
        EXPECT_EQ(view->toolbar().visible, c.toolbar);
        EXPECT_EQ(view->toolbar().position, engine::ToolbarPosition::Top);
        EXPECT_FALSE(view->toolbar().animated);
    }
}

TEST_F(SyncAPIPages, PageErrorsAboveFourHundredCloseThePage) {
    launch(app::OS::Android, Pages::Scripted);
    watch();
    engine::LogCapture log;
    PageResult result;
    sync->OpenProductView("", result.callback());
    mobilePage()->fail(-1001, "The request timed out");
    runFrames(1);
    EXPECT_EQ(result.calls, 0);
    EXPECT_EQ(events.closes, 0);
    EXPECT_TRUE(log.contains("WebView error received! -1001 m: The request timed out"));

    mobilePage()->fail(502, "Bad gateway");
    runFrames(1);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.status, 502);
    EXPECT_EQ(result.message, "Bad gateway");
    EXPECT_EQ(events.closes, 1);
}

TEST_F(SyncAPIPages, OnlyThePortalsPagesSendMessages) {
    launch(app::OS::Android, Pages::Scripted);
    watch();
    sync->OpenShareWebView(nullptr);
    engine::HeadlessWebView* view = mobilePage();
    view->finish(200);
    runFrames(1);
    for (const char* message : {"showcase://minimize", "showcase://close", "showcase://unknown"}) {
        view->navigateFromPage(message);
    }
    runFrames(1);
    EXPECT_EQ(events.minimizes, 1);
    EXPECT_EQ(events.closes, 1);

    // A page elsewhere (a link the portal followed) cannot close the app's screens.
    view->navigateFromPage("https://elsewhere.example/advert");
    view->finish(200);
    runFrames(1);
    view->navigateFromPage("showcase://close");
    runFrames(1);
    EXPECT_EQ(events.closes, 1);

    view->requestClose();
    runFrames(1);
    EXPECT_EQ(events.closes, 2) << "the user closing the view";
}

TEST_F(SyncAPIPages, VisitorsPagesStartWithoutCookies) {
    struct Case {
        app::OS os;
        int clearingsPerVisit;
    };
    for (const Case& c : {Case{app::OS::Android, 1}, Case{app::OS::iOS, 0}}) {
        SCOPED_TRACE(app::toString(c.os));
        engine::LogCapture log;
        launch(c.os);
        open([&](auto done) { sync->OpenShareWebView(done); });
        open([&](auto done) { sync->OpenProductView("", done); });
        EXPECT_EQ(web().cookieClearings(), 2 * c.clearingsPerVisit);
        EXPECT_EQ(log.contains("Cookies not cleared before a page for a visitor"), c.clearingsPerVisit == 0);

        ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
        int afterSignIn = web().cookieClearings();
        open([&](auto done) { sync->OpenShareWebView(done); });
        EXPECT_EQ(web().cookieClearings(), afterSignIn) << "a partner's pages keep the portal session";
        test::TestRequest shared = server.requests().back();
        EXPECT_EQ(shared.path, "/catalogue/share");
        EXPECT_EQ(shared.header("Cookie"), std::string("portal_session=") + SESSION)
            << "the page is signed in by the web sign-in's session";
        sync->Logout(nullptr);
    }
}

TEST_F(SyncAPIPages, WithoutANetworkNothingOpens) {
    launch(app::OS::Android);
    engine::Reachability::setOverride(engine::NetworkReachability::NotReachable);
    PageResult result = open([&](auto done) { sync->OpenProductView("ST060KU", done); });
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.message, "No internet connection");
    EXPECT_EQ(web().views().size(), 0U);
}

TEST_F(SyncAPIPages, TheDesktopPageSendsThePartnersHeaderOnlyWhileSignedIn) {
    launch(app::OS::Windows);
    auto authorization = [this]() -> std::string {
        for (const auto& [name, value] : desktopPage()->loads().back().headers) {
            if (name == "Authorization") {
                return value;
            }
        }
        return "";
    };
    sync->OpenProductView("ST060KU", nullptr);
    EXPECT_EQ(authorization(), "");
    ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
    sync->OpenProductView("ST060KU", nullptr);
    EXPECT_EQ(authorization(), app::SyncAPI::BasicAuthorization({USER, PASSWORD}));
    sync->Logout(nullptr);
    sync->OpenProductView("", nullptr);
    EXPECT_EQ(authorization(), "");
}

TEST_F(SyncAPIPages, TwoMinimizeMessagesWithinAShiftMoveTheDesktopPageOnce) {
    engine::SystemInfo::setScreenSize(1280, 720);
    launch(app::OS::Windows, Pages::Scripted);
    watch();
    sync->OpenProductView("ST060KU", nullptr);
    engine::HeadlessWebView* view = desktopPage();
    ASSERT_NE(view, nullptr);
    view->finish(200);
    runFrames(1);

    view->navigateFromPage("showcase://minimize");
    runFrames(5);
    view->navigateFromPage("showcase://minimize"); // 5 frames (0.08 s) later, while the page moves
    runFrames(30);
    EXPECT_EQ(events.minimizes, 1);
    EXPECT_TRUE(desktop->isMinimized);
    EXPECT_TRUE(desktop->canPressMinimizeBtn);
    EXPECT_EQ(desktop->webView->leftEdge(), 320) << "a quarter of 1280 pixels";
    EXPECT_EQ(view->frame().x, 320);

    view->navigateFromPage("showcase://minimize");
    runFrames(8);
    int midway = desktop->webView->leftEdge();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 320);
    runFrames(30);
    EXPECT_EQ(events.minimizes, 2);
    EXPECT_FALSE(desktop->isMinimized);
    EXPECT_EQ(desktop->webView->leftEdge(), 0);
}

TEST_F(SyncAPIPages, TheDesktopPagesCloseButtonAndTheUserCloseIt) {
    launch(app::OS::Windows, Pages::Scripted);
    watch();
    engine::LogCapture log;
    sync->OpenProductView("ST060KU", nullptr);
    desktopPage()->finish(200);
    runFrames(1);
    desktopPage()->navigateFromPage("showcase://close");
    runFrames(1);
    EXPECT_EQ(events.closes, 1);
    EXPECT_EQ(desktop->webView, nullptr);
    EXPECT_FALSE(desktop->isOpened);
    EXPECT_EQ(web().views().size(), 0U);

    sync->OpenProductView("", nullptr);
    ASSERT_TRUE(desktop->isOpened);
    desktopPage()->requestClose();
    runFrames(1);
    EXPECT_TRUE(log.contains("Close webview"));
    EXPECT_EQ(desktop->webView, nullptr);
    EXPECT_FALSE(desktop->isOpened);
    EXPECT_EQ(web().views().size(), 0U);
}

} // namespace
