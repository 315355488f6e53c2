/*
 * Tests the mobile and desktop web view facades against a headless backend in which the test plays
 * the page. A call on a facade starts a load, page(v) reaches the backend's view to finish, fail
 * or navigate it, and the next app.runFrame() delivers the events to a Recorder whose lines are
 * compared. The recorder is shared by the views of a test, so it is cleared between phases. The
 * last fixture puts an HTTPS server behind the same backend, and there the tests run frames until
 * the answers have arrived.
 */
#include "engine/web/HeadlessWebBackend.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SystemInfo.h"
#include "engine/input/Script.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/web/DesktopWebView.h"
#include "engine/web/HeadlessWebScript.h"
#include "engine/web/MobileWebView.h"
#include "tests/support/TestHttpsServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Has no trailing slash, because the tests append paths that begin with one.
constexpr const char* PORTAL = "https://portal.example.com";

// The scheme decides which addresses count as messages, and the portal address decides which pages
// may send them and which loads get the app's header fields.
WebSettings portalSettings(CookieClearing clearing = CookieClearing::Available) {
    WebSettings s;
    s.messageScheme = "showcase";
    s.portalUrl = std::string(PORTAL) + "/catalogue/";
    s.cookieClearing = clearing;
    return s;
}

// Records what a facade reports, as "kind code text".
struct Recorder {
    // In order of arrival, from all views being watched, so comparing the whole list also proves
    // that nothing extra was reported.
    std::vector<std::string> seen;
    // The listeners keep a pointer to this recorder, so it must not move or go away while a view
    // can still report.
    void watch(MobileWebView& v) {
        v.pageStarted.add([this](const std::string& url) { seen.push_back("started " + url); });
        v.pageFinished.add([this](int s, const std::string& url) {
            seen.push_back("finished " + std::to_string(s) + " " + url);
        });
        v.pageErrorReceived.add(
            [this](int c, const std::string& m) { seen.push_back("error " + std::to_string(c) + " " + m); });
        v.messageReceived.add([this](const std::string& m) { seen.push_back("message " + m); });
    }
    // The desktop view has no started event, and its failures carry the address where the mobile
    // view's carry the error text.
    void watch(DesktopWebView& v) {
        v.navigationCompleted.add([this](const std::string& url) { seen.push_back("completed " + url); });
        v.navigationFailed.add([this](int c, const std::string& url) {
            seen.push_back("failed " + std::to_string(c) + " " + url);
        });
        v.messageReceived.add([this](const std::string& m) { seen.push_back("message " + m); });
    }
};

class HeadlessWebTest : public ::testing::Test {
protected:
    // Without a server nothing answers a load until the test calls finish() or fail(). The screen
    // size is set here because the desktop view's frame is derived from it.
    explicit HeadlessWebTest(WebSettings settings = portalSettings(), HttpClient* server = nullptr)
        : backend(std::move(settings), server) {
        SystemInfo::setScreenSize(800, 600);
        backend.attach(app);
    }

    // The recorder listens before the view is handed out, so the first load's events are caught as
    // well.
    MobileWebView* mobile() {
        auto* v = Node::create("WebView")->addComponent<MobileWebView>(backend);
        recorder.watch(*v);
        return v;
    }
    DesktopWebView* desktop() {
        auto* v = Node::create("DesktopWebView")->addComponent<DesktopWebView>(backend);
        recorder.watch(*v);
        return v;
    }
    // The cast holds because the views here are made by a headless backend. page() becomes null
    // once the backend is gone, so this is for views whose backend still lives.
    static HeadlessWebView& page(MobileWebView* v) { return *static_cast<HeadlessWebView*>(v->page()); }
    static HeadlessWebView& page(DesktopWebView* v) { return *static_cast<HeadlessWebView*>(v->page()); }
    // A portal page the app opened and that finished loading.
    void openPortalPage(MobileWebView* v, const std::string& path = "/catalogue/") {
        v->load(PORTAL + path);
        page(v).finish(200);
        // The frame has to come before the clear; otherwise the started and finished lines would
        // turn up among those the test compares.
        app.runFrame();
        recorder.seen.clear();
    }

    // Members are destroyed in reverse order, so the backend goes before the app it was attached
    // to.
    Application app;
    Scene* scene = app.scenes().createScene("Web");
    HeadlessWebBackend backend;
    Recorder recorder;
};

TEST_F(HeadlessWebTest, PageEventsArriveInALaterFrameInTheirOrder) {
    MobileWebView* view = mobile();
    std::string url = std::string(PORTAL) + "/catalogue/";
    view->load(url);
    // For the mobile view a 404 is still a finished page; an error event comes from fail() alone.
    page(view).finish(404);
    page(view).fail(-1009, "The Internet connection appears to be offline.");
    EXPECT_TRUE(recorder.seen.empty()) << "nothing may be reported inside the call that caused it";
    app.runFrame();
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{"started " + url, "finished 404 " + url,
                                        "error -1009 The Internet connection appears to be offline."}));
    EXPECT_EQ(view->url(), url);
}

TEST_F(HeadlessWebTest, TheAuthorizationFieldGoesToThePortalOnly) {
    MobileWebView* view = mobile();
    ASSERT_TRUE(view->setHeaderField("Authorization", "Basic dTpw").ok());
    // A line break in the value would begin a second header field. The call is refused and the
    // earlier value stays, as the first load shows.
    EXPECT_FALSE(view->setHeaderField("Authorization", "Basic x\r\nX-Injected: 1").ok());
    view->load(std::string(PORTAL) + "/catalogue/share");
    view->load("https://elsewhere.example.com/catalogue/share");
    // Same host and path, but http instead of https, which is enough to withhold the field.
    view->load("http://portal.example.com/catalogue/share");
    ASSERT_TRUE(view->setHeaderField("Authorization", "").ok());
    view->load(std::string(PORTAL) + "/catalogue/");

    // No frame has run: a load is recorded with its header fields at the time of the call.
    const auto& loads = page(view).loads();
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[0].headers, (HttpHeaders{{"Authorization", "Basic dTpw"}}));
    EXPECT_TRUE(loads[1].headers.empty()) << loads[1].url;
    EXPECT_TRUE(loads[2].headers.empty()) << loads[2].url;
    EXPECT_TRUE(loads[3].headers.empty()) << "an empty value removes the field";
}

TEST_F(HeadlessWebTest, MessagesCountOnlyFromAPortalPage) {
    MobileWebView* view = mobile();
    LogCapture log;
    page(view).navigateFromPage("showcase://close");
    app.runFrame();
    EXPECT_TRUE(recorder.seen.empty()) << "no page is shown yet";

    openPortalPage(view);
    page(view).navigateFromPage("showcase://close");
    // The message is the host part of the address, so the query is dropped and "minimize" remains.
    page(view).navigateFromPage("showcase://minimize?x=1");
    app.runFrame();
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"message close", "message minimize"}));
    EXPECT_EQ(view->url(), std::string(PORTAL) + "/catalogue/") << "a message is not a navigation";

    recorder.seen.clear();
    // From here on the page shown belongs to another site, so the same close address that worked
    // above is ignored.
    page(view).navigateFromPage("https://ads.example.net/landing");
    page(view).finish(200);
    page(view).navigateFromPage("showcase://close");
    app.runFrame();
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"started https://ads.example.net/landing",
                                                       "finished 200 https://ads.example.net/landing"}));
    // The warning names the origin with its port, 443 being the default for https.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "https://ads.example.net:443"));
}

TEST_F(HeadlessWebTest, TwoMinimizeMessagesCloseTogetherBothReachTheDesktopView) {
    DesktopWebView* view = desktop();
    view->navigate(std::string(PORTAL) + "/catalogue/");
    page(view).finish(200);
    app.runFrame();
    recorder.seen.clear();

    // Before registration the address yields neither a message nor a failed navigation.
    page(view).navigateFromPage("showcase://minimize");
    app.runFrame();
    EXPECT_TRUE(recorder.seen.empty()) << "the scheme is not registered yet";

    view->registerMessageScheme();
    // Both are sent before a frame runs, so equal messages that wait together must not be merged
    // into one.
    page(view).navigateFromPage("showcase://minimize");
    page(view).navigateFromPage("showcase://minimize");
    app.runFrame();
    page(view).navigateFromPage("showcase://close");
    app.runFrame();
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{"message minimize", "message minimize", "message close"}));
}

TEST_F(HeadlessWebTest, DesktopNavigationsFailWithHttpErrorStatuses) {
    struct Case {
        int status;
        const char* expected;
    };
    // The boundary lies between 399 and 400: statuses from 400 up are failures here, unlike in the
    // mobile view, which reports them as finished.
    const Case cases[] = {{200, "completed"},  {304, "completed"},  {399, "completed"},
                          {400, "failed 400"}, {404, "failed 404"}, {503, "failed 503"}};
    DesktopWebView* view = desktop();
    std::string url = std::string(PORTAL) + "/catalogue/7";
    for (const Case& c : cases) {
        recorder.seen.clear();
        view->navigate(url);
        page(view).finish(c.status);
        app.runFrame();
        EXPECT_EQ(recorder.seen, (std::vector<std::string>{std::string(c.expected) + " " + url})) << c.status;
    }
    recorder.seen.clear();
    view->navigate(url);
    // The failure is reported with its code and the address; the text is not passed on.
    page(view).fail(-1004, "Could not connect to the server.");
    app.runFrame();
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"failed -1004 " + url}));
}

TEST_F(HeadlessWebTest, DocumentsOpenedFromAPageAreReportedAsTheyAreAndGetNoCredentials) {
    MobileWebView* view = mobile();
    ASSERT_TRUE(view->setHeaderField("Authorization", "Basic dTpw").ok());
    openPortalPage(view);
    // The app shows its toolbar for documents, so a page's address reaches it exactly as opened.
    view->pageStarted.add([view](const std::string& url) {
        // The test looks at the end of the address, so it works only if the address arrives
        // without anything added.
        bool document = url.ends_with(".pdf") || url.ends_with(".docx") || url.ends_with(".png");
        if (document) {
            view->showToolbar(ToolbarPosition::Top, WebAnimation::Immediate);
        } else {
            view->hideToolbar(WebAnimation::Immediate);
        }
    });
    // Documents and ordinary pages are mixed so that the toolbar has to appear, go, come back,
    // stay for a second document and go again.
    const std::pair<std::string, bool> opened[] = {
        {std::string(PORTAL) + "/docs/7/datasheet.pdf", true},
        {std::string(PORTAL) + "/catalogue/7", false},
        {"https://files.example.org/7/manual.docx", true},
        {std::string(PORTAL) + "/img/antenna.png", true},
        {std::string(PORTAL) + "/catalogue/", false},
    };
    for (const auto& [url, document] : opened) {
        recorder.seen.clear();
        page(view).navigateFromPage(url);
        app.runFrame();
        EXPECT_EQ(recorder.seen, (std::vector<std::string>{"started " + url}));
        EXPECT_EQ(page(view).toolbar().visible, document) << url;
        EXPECT_TRUE(page(view).loads().back().fromPage);
        // The Authorization field is still set and four of the five addresses are on the portal,
        // so it is the page as the origin of the load that keeps the field out.
        EXPECT_TRUE(page(view).loads().back().headers.empty()) << "only the app's own loads carry its fields";
    }
}

TEST_F(HeadlessWebTest, CookieClearingIsRecordedOnAPhoneAndRefusedOnTheIosRole) {
    MobileWebView* view = mobile();
    EXPECT_TRUE(view->clearCookies().ok());
    EXPECT_TRUE(view->clearCookies().ok());
    EXPECT_EQ(backend.cookieClearings(), 2);

    // A second backend with its own settings and its own count; the fixture's backend stays as it
    // is.
    HeadlessWebBackend ios(portalSettings(CookieClearing::Unavailable));
    auto* iosView = Node::create("IosWebView")->addComponent<MobileWebView>(ios);
    Status refused = iosView->clearCookies();
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("not available"), std::string::npos) << refused.error();
    // A refused call is not counted.
    EXPECT_EQ(ios.cookieClearings(), 0);
}

TEST_F(HeadlessWebTest, AUserCloseAsksTheAppFirst) {
    MobileWebView* view = mobile();
    view->setFrame(WebRect{0, 0, 800, 600});
    // With a duration of 0 no transition is left running when the close is requested.
    ASSERT_TRUE(view->show(WebViewTransition{.duration = 0.0f}));
    bool allow = false;
    int asked = 0;
    // Called once per close request, and its answer decides: false keeps the view shown, true lets
    // it close.
    view->shouldClose = [&] {
        ++asked;
        return allow;
    };
    // The question is put during the next frame, not inside this call.
    page(view).requestClose();
    app.runFrame();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(view->shown());
    EXPECT_TRUE(page(view).visible());

    allow = true;
    page(view).requestClose();
    app.runFrame();
    EXPECT_FALSE(view->shown());
    EXPECT_FALSE(page(view).visible());
}

TEST_F(HeadlessWebTest, TheViewFollowsItsRectangleAndSlidesInFromAnEdge) {
    Node* canvasNode = Node::create("Canvas");
    auto* canvas = canvasNode->addComponent<ui::Canvas>();
    canvasNode->addComponent<ui::RectTransform>();
    auto* rect = Node::create("WebViewRect", canvasNode)->addComponent<ui::RectTransform>();
    // Centred in 800 x 600, the rectangle starts at ((800 - 400) / 2, (600 - 300) / 2) = (200,
    // 150).
    rect->setSizeDelta({400.0f, 300.0f});
    ui::LayoutSystem::layoutCanvas(*canvas, {800.0f, 600.0f});

    MobileWebView* view = mobile();
    view->followRect(rect);
    // Takes over the rectangle at once, without waiting for a frame.
    view->refit();
    EXPECT_EQ(page(view).frame(), (WebRect{200, 150, 400, 300}));

    int done = 0;
    // Fixes the time per frame, so that a transition takes a known number of frames: 0.5 seconds
    // are five.
    app.setFrameTime(0.1f);
    ASSERT_TRUE(view->show(WebViewTransition{.fade = true, .edge = WebViewEdge::Left, .duration = 0.5f},
                           [&] { ++done; }));
    EXPECT_FALSE(view->show()) << "already shown";
    app.runFrame();
    // After one of five frames the view is still on its way in from the left and partly
    // transparent.
    EXPECT_LT(page(view).frame().x, 200);
    EXPECT_GT(page(view).opacity(), 0.0f);
    EXPECT_LT(page(view).opacity(), 1.0f);
    // Six frames in all, one more than the transition needs, which also shows that the callback is
    // not called again.
    app.runFrames(5);
    EXPECT_EQ(page(view).frame(), (WebRect{200, 150, 400, 300}));
    EXPECT_FLOAT_EQ(page(view).opacity(), 1.0f);
    EXPECT_EQ(done, 1);

    // The rectangle moves (a minimised screen slides aside); the view follows at the end of the frame.
    rect->setAnchoredPosition({100.0f, 0.0f});
    // No UI system was added to this app, so the layout has to be run by hand after the rectangle
    // moves.
    ui::LayoutSystem::layoutCanvas(*canvas, {800.0f, 600.0f});
    app.runFrame();
    EXPECT_EQ(page(view).frame(), (WebRect{300, 150, 400, 300}));
    view->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(page(view).opacity(), 0.5f);

    ASSERT_TRUE(view->hide(WebViewTransition{.fade = true, .duration = 0.2f}));
    EXPECT_TRUE(page(view).visible()) << "visible while it fades out";
    // 0.2 seconds are two frames; the third is a margin.
    app.runFrames(3);
    EXPECT_FALSE(page(view).visible());
}

TEST_F(HeadlessWebTest, TheDesktopViewSpansFromItsLeftEdgeToTheWindowsRightEdge) {
    DesktopWebView* view = desktop();
    view->show();
    EXPECT_EQ(page(view).frame(), (WebRect{0, 0, 800, 600}));
    view->setLeftEdge(240);
    // The width is what remains to the right of the edge: 800 - 240 = 560. The change applies
    // without a frame.
    EXPECT_EQ(page(view).frame(), (WebRect{240, 0, 560, 600}));
    SystemInfo::setScreenSize(1000, 700);
    // A new window size is picked up by the frame loop: the edge stays at 240 and the width
    // becomes 1000 - 240 = 760.
    app.runFrame();
    EXPECT_EQ(page(view).frame(), (WebRect{240, 0, 760, 700}));
    view->hide();
    EXPECT_FALSE(page(view).visible());
}

TEST_F(HeadlessWebTest, AViewGoesWithItsNodeAndFacadesOutliveTheirBackend) {
    MobileWebView* view = mobile();
    EXPECT_EQ(backend.views().size(), 1u);
    Node::destroy(&view->node());
    // The backend's list is checked after a frame, by which time the destroyed node's view has to
    // be gone from it.
    app.runFrame();
    EXPECT_TRUE(backend.views().empty());

    // Held by a pointer so that it can be destroyed while a view made from it is still in the
    // scene.
    auto gone = std::make_unique<HeadlessWebBackend>(portalSettings());
    auto* orphan = Node::create("Orphan")->addComponent<MobileWebView>(*gone);
    gone.reset();
    // Has to do nothing rather than reach for the destroyed backend; calls that return a status
    // report the failure instead.
    orphan->load(std::string(PORTAL) + "/catalogue/");
    EXPECT_FALSE(orphan->clearCookies().ok());
    EXPECT_EQ(orphan->page(), nullptr);
}

TEST_F(HeadlessWebTest, ScriptCommandsPlayTheNewestPage) {
    MobileWebView* view = mobile();
    {
        // Registers the web- commands for as long as it lives. The block ends its life before the
        // lookup at the end of the test.
        HeadlessWebScript commands(backend);
        view->load(std::string(PORTAL) + "/catalogue/");
        const auto* finish = Script::command("web-finish");
        const auto* open = Script::command("web-open");
        const auto* fail = Script::command("web-fail");
        const auto* expectUrl = Script::command("web-expect-url");
        // An unknown command is a null pointer, so this has to hold before the calls below
        // dereference them.
        ASSERT_TRUE(finish && open && fail && expectUrl);
        EXPECT_TRUE((*finish)({"200"}).ok());
        // An argument that is not a number fails the command and reports no event: the list below
        // has a single finished line.
        EXPECT_FALSE((*finish)({"two hundred"}).ok());
        EXPECT_TRUE((*open)({"showcase://minimize"}).ok());
        // The words after the code are joined with blanks to form the error text.
        EXPECT_TRUE((*fail)({"-1001", "The", "request", "timed", "out."}).ok());
        // A part of the address is enough for a match.
        EXPECT_TRUE((*expectUrl)({"/catalogue/"}).ok());
        EXPECT_FALSE((*expectUrl)({"/share"}).ok());
        app.runFrame();
        EXPECT_EQ(recorder.seen,
                  (std::vector<std::string>{"started " + std::string(PORTAL) + "/catalogue/",
                                            "finished 200 " + std::string(PORTAL) + "/catalogue/",
                                            "message minimize", "error -1001 The request timed out."}));
        Node::destroy(&view->node());
        app.runFrame();
        // The command object is still alive, so the pointer is valid; what is lacking is a view to
        // act on.
        Status none = (*finish)({"200"});
        EXPECT_FALSE(none.ok());
        EXPECT_NE(none.error().find("no web view"), std::string::npos);
    }
    EXPECT_EQ(Script::command("web-finish"), nullptr) << "the commands go with their object";
}

// A base class rather than members of the fixture: bases are constructed in the order they are
// listed, so server and client exist before HeadlessWebTest gets the address and the client
// pointer. They are also destroyed after the backend that uses them.
struct PageServer {
    test::TestHttpsServer server;
    HttpClient client;
};

// With a page server the headless view really requests its pages: statuses, header fields and cookies are
// the server's. (The server comes first, so that it exists when the backend is given its address.)
class HeadlessWebServerTest : protected PageServer, public HeadlessWebTest {
protected:
    HeadlessWebServerTest() : HeadlessWebTest(serverSettings(server), &client) {
        HttpSettings http;
        // Lets the client verify the certificate that the test server presents.
        http.caFile = server.caFile();
        http.idleWaitSeconds = 0.005;
        client.configure(http);
        // The page server's client is polled by the frame loop, as an application's own would be.
        app.addSystem(FrameStep::PlatformCallbacks, [this] { client.poll(); });
    }
    // Static because it runs while the arguments for the base class are evaluated, before the
    // fixture itself is constructed. Making the server the portal is what lets the Authorization
    // field reach it.
    static WebSettings serverSettings(const test::TestHttpsServer& server) {
        WebSettings s = portalSettings();
        s.portalUrl = server.url("/");
        return s;
    }
    // Frames until the view has reported n more things; the deadline only keeps a broken backend from
    // hanging the test.
    void runUntilSeen(std::size_t n) {
        // n is compared with the whole list, including lines already there. A test that does not
        // clear it waits for 2, then 4, then 6.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (recorder.seen.size() < n && std::chrono::steady_clock::now() < deadline) {
            app.runFrame();
        }
        ASSERT_GE(recorder.seen.size(), n);
    }
};

TEST_F(HeadlessWebServerTest, PagesComeFromTheServerWithTheirStatusesHeadersAndCookies) {
    server.route("/catalogue/", [](const test::TestRequest& r) {
        test::TestReply reply = test::answer("<html>catalogue</html>");
        // The cookie is handed out only when the field arrives, so the cookie count below also
        // proves that the sign-in sent it.
        if (!r.header("Authorization").empty()) {
            reply.headers.emplace_back("Set-Cookie", "session=abc123; Path=/; Secure; HttpOnly");
        }
        return reply;
    });
    server.route("/catalogue/share", test::answer("<html>share</html>"));
    test::TestReply unavailable;
    unavailable.status = 503;
    unavailable.reason = "Service Unavailable";
    server.route("/catalogue/down", unavailable);

    MobileWebView* signIn = mobile();
    ASSERT_TRUE(signIn->setHeaderField("Authorization", "Basic dTpw").ok());
    signIn->load(server.url("/catalogue/"));
    // Each load reports two lines, started and finished.
    runUntilSeen(2);
    EXPECT_EQ(recorder.seen[1], "finished 200 " + server.url("/catalogue/"));
    EXPECT_EQ(backend.cookieCount(), 1u);

    // Another view of the same run has the sign-in's cookie, and no header fields of its own.
    recorder.seen.clear();
    // Header fields belong to one view, whereas cookies are kept by the backend and shared.
    MobileWebView* pages = mobile();
    pages->load(server.url("/catalogue/share"));
    runUntilSeen(2);
    pages->load(server.url("/catalogue/down"));
    runUntilSeen(4);
    EXPECT_EQ(recorder.seen[3], "finished 503 " + server.url("/catalogue/down"));

    // Clearing through this view also removes the cookie that the other view obtained.
    ASSERT_TRUE(pages->clearCookies().ok());
    pages->load(server.url("/catalogue/share"));
    runUntilSeen(6);

    std::vector<std::string> shareCookies;
    // The share page was requested twice, before and after the clearing, so the list holds the
    // session cookie and then an empty string for the absent field. The attributes after the first
    // semicolon are not sent back.
    for (const auto& r : server.requests()) {
        if (r.path == "/catalogue/share") {
            shareCookies.push_back(r.header("Cookie"));
            EXPECT_EQ(r.header("Authorization"), "");
        }
    }
    EXPECT_EQ(shareCookies, (std::vector<std::string>{"session=abc123", ""}));
}

TEST_F(HeadlessWebServerTest, AnUnreachableServerIsAPageError) {
    MobileWebView* view = mobile();
    // Taken while the server is still running, since the address is needed after it has stopped.
    std::string url = server.url("/catalogue/");
    server.stop();
    view->load(url);
    runUntilSeen(2);
    EXPECT_EQ(recorder.seen[0], "started " + url);
    // Only the code is fixed; the text after it comes from the failed connection, so just the
    // beginning is compared.
    EXPECT_TRUE(recorder.seen[1].starts_with("error -1 ")) << recorder.seen[1];
}

} // namespace
