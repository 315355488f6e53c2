// A real browser engine on a virtual X server (XvfbSession.sh): pages from a local HTTPS server, whose
// certificate the views trust through the settings' CA file, run their own scripts.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SystemInfo.h"
#include "engine/web/DesktopWebView.h"
#include "engine/web/MobileWebView.h"
#include "engine/web/WebKitGtkModule.h"
#include "tests/support/FolderSearch.h"
#include "tests/support/TestHttpsServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include <webkit2/webkit2.h>

using namespace engine;

namespace {

// A page that presses its own button once it has loaded; the button sends a message through the app scheme.
std::string pageSending(const std::string& message) {
    return "<!doctype html><html><body><h1>Catalogue</h1>"
           "<button id=\"send\" onclick=\"location.href='showcase://" +
           message + "'\">" + message +
           "</button>"
           "<script>window.addEventListener('load', () => document.getElementById('send').click());</script>"
           "</body></html>";
}

// The page widget below widget, if any.
GtkWidget* pageIn(GtkWidget* widget) {
    if (WEBKIT_IS_WEB_VIEW(widget)) {
        return widget;
    }
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
            found = pageIn(GTK_WIDGET(c->data));
        }
        g_list_free(children);
    }
    return found;
}

// The GTK window that holds a page, and the page: the view's own, as GTK has them. (The view's class is
// the module's, which this program does not link; a test with one view finds them this way.)
std::pair<GtkWidget*, GtkWidget*> pageWindow() {
    std::pair<GtkWidget*, GtkWidget*> found{nullptr, nullptr};
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr && found.first == nullptr; w = w->next) {
        if (GtkWidget* page = pageIn(GTK_WIDGET(w->data))) {
            found = {GTK_WIDGET(w->data), page};
        }
    }
    g_list_free(windows);
    return found;
}

test::TestReply html(const std::string& body) {
    test::TestReply reply = test::answer(body);
    reply.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    return reply;
}

// A fixed app window: 640 x 480 at (100, 50) of the screen.
class FixedHost : public WebHostWindow {
public:
    WebHostGeometry geometry() const override { return g; }
    WebHostGeometry g{0, 100, 50, 640, 480, 640, 480, true};
};

class WebKitGtkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SystemInfo::setScreenSize(640, 480);
        WebSettings settings;
        settings.messageScheme = "showcase";
        settings.portalUrl = server.url("/");
        settings.caFile = server.caFile();
        settings.downloadedDocuments = DownloadedDocuments::SaveOnly;
        auto created = WebKitGtkModule::createBackend(settings, &host);
        ASSERT_TRUE(created.ok()) << created.error();
        backend = std::move(*created);
        backend->attach(app);
    }

    MobileWebView* mobile() {
        auto* v = Node::create("WebView")->addComponent<MobileWebView>(*backend);
        v->pageStarted.add([this](const std::string& url) { seen.push_back("started " + url); });
        v->pageFinished.add([this](int s, const std::string& url) {
            seen.push_back("finished " + std::to_string(s) + " " + url);
        });
        v->pageErrorReceived.add([this](int, const std::string&) { seen.push_back("error"); });
        v->messageReceived.add([this](const std::string& m) { seen.push_back("message " + m); });
        v->setFrame(WebRect{0, 0, 640, 480});
        v->show(WebViewTransition{.duration = 0.0f});
        return v;
    }

    bool saw(const std::string& text) const {
        return std::find(seen.begin(), seen.end(), text) != seen.end();
    }

    // Frames until done() holds. Real pages take real time; the deadline only ends a test whose page
    // never answers.
    bool runUntil(const std::function<bool()>& done, int seconds = 90) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            app.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    test::TestHttpsServer server;
    FixedHost host;
    Application app;
    Scene* scene = app.scenes().createScene("Web");
    std::unique_ptr<WebBackend> backend;
    std::vector<std::string> seen;
};

TEST_F(WebKitGtkTest, ThePagesOwnScriptClosesItThroughTheAppScheme) {
    server.route("/catalogue/", html(pageSending("close")));
    MobileWebView* view = mobile();
    view->load(server.url("/catalogue/"));
    ASSERT_TRUE(runUntil([&] { return saw("message close"); })) << ::testing::PrintToString(seen);
    EXPECT_TRUE(saw("finished 200 " + server.url("/catalogue/")));
    EXPECT_EQ(view->url(), server.url("/catalogue/")) << "a message is not loaded";
}

TEST_F(WebKitGtkTest, TheAuthorizationFieldStaysWithThePortalAcrossARedirect) {
    // The portal is https://localhost:PORT; the same server under 127.0.0.1 is another host.
    std::string elsewhere = "https://127.0.0.1:" + std::to_string(server.port()) + "/landing";
    server.route("/signin", [elsewhere](const test::TestRequest&) {
        test::TestReply moved;
        moved.status = 302;
        moved.reason = "Found";
        moved.headers.emplace_back("Location", elsewhere);
        return moved;
    });
    server.route("/landing", html(pageSending("close")));
    server.route("/warmup", html("<p>other host</p>"));
    LogCapture log;
    MobileWebView* view = mobile();
    // The other host's certificate is trusted first, so the redirect below is followed as it is, not
    // re-requested after a certificate check.
    std::string warmup = "https://127.0.0.1:" + std::to_string(server.port()) + "/warmup";
    view->load(warmup);
    ASSERT_TRUE(runUntil([&] { return saw("finished 200 " + warmup); })) << ::testing::PrintToString(seen);
    ASSERT_TRUE(view->setHeaderField("Authorization", "Basic cGFydG5lcjpzZWNyZXQ=").ok());
    // WebKit itself drops Authorization on a redirect to another origin, but not a field of any other name.
    ASSERT_TRUE(view->setHeaderField("X-Partner-Token", "t0ken").ok());
    view->load(server.url("/signin"));
    // The landing page's message is refused: it is not the portal's.
    ASSERT_TRUE(runUntil([&] { return log.contains(LogLevel::Warning, "ignored the message \"close\""); }))
        << ::testing::PrintToString(seen);
    ASSERT_TRUE(runUntil([&] { return saw("finished 200 " + elsewhere); })) << ::testing::PrintToString(seen);
    EXPECT_FALSE(saw("message close"));

    std::vector<std::string> signin;
    std::vector<std::string> landing;
    for (const auto& r : server.requests()) {
        if (r.path == "/warmup") {
            continue;
        }
        (r.path == "/signin" ? signin : landing)
            .push_back(r.header("Authorization") + "|" + r.header("X-Partner-Token"));
    }
    EXPECT_EQ(signin, (std::vector<std::string>{"Basic cGFydG5lcjpzZWNyZXQ=|t0ken"}));
    ASSERT_FALSE(landing.empty());
    for (const auto& fields : landing) {
        EXPECT_EQ(fields, "|") << "the portal's fields went to another host";
    }
}

TEST_F(WebKitGtkTest, CookiesLiveInMemoryAcrossViewsUntilCleared) {
    const std::string cookie = "session=Yx7-session-cookie-value";
    server.route("/signin", [cookie](const test::TestRequest&) {
        test::TestReply reply = html("<p>signed in</p>");
        reply.headers.emplace_back("Set-Cookie", cookie + "; Path=/; Secure; HttpOnly; Max-Age=3600");
        return reply;
    });
    server.route("/catalogue/share", html("<p>share</p>"));

    MobileWebView* signIn = mobile();
    signIn->load(server.url("/signin"));
    ASSERT_TRUE(runUntil([&] { return saw("finished 200 " + server.url("/signin")); }));

    MobileWebView* pages = mobile();
    pages->load(server.url("/catalogue/share"));
    ASSERT_TRUE(runUntil([&] { return server.hits("/catalogue/share") == 1; }));
    ASSERT_TRUE(pages->clearCookies().ok());
    pages->load(server.url("/catalogue/share?again"));
    ASSERT_TRUE(runUntil([&] { return server.hits("/catalogue/share") == 2; }));

    std::vector<std::string> sent;
    for (const auto& r : server.requests()) {
        if (r.path == "/catalogue/share") {
            sent.push_back(r.header("Cookie"));
        }
    }
    EXPECT_EQ(sent, (std::vector<std::string>{cookie, ""}));

    // Nothing of the session reached the data or cache folders (the wrapper made them fresh).
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        const char* folder = std::getenv(variable);
        ASSERT_NE(folder, nullptr) << variable << " is set by XvfbSession.sh";
        EXPECT_EQ(test::filesHolding(folder, "Yx7-session-cookie-value"),
                  std::vector<std::filesystem::path>{});
    }
}

TEST_F(WebKitGtkTest, ErrorStatusesAndUnreachableServersAreReported) {
    std::string missing = server.url("/catalogue/404");
    auto* desktop = Node::create("Desktop")->addComponent<DesktopWebView>(*backend);
    std::vector<std::string> failed;
    desktop->navigationFailed.add(
        [&](int code, const std::string& url) { failed.push_back(std::to_string(code) + " " + url); });
    desktop->show();
    desktop->navigate(missing);

    test::TestHttpsServer gone;
    std::string unreachable = gone.url("/catalogue/");
    gone.stop();
    MobileWebView* view = mobile();
    view->load(unreachable);

    ASSERT_TRUE(runUntil([&] { return !failed.empty() && saw("error"); })) << ::testing::PrintToString(seen);
    EXPECT_EQ(failed, (std::vector<std::string>{"404 " + missing}));
}

// A page that opens a link of its own once it has loaded.
std::string pageOpening(const std::string& href) {
    return "<!doctype html><html><body><a id=\"doc\" href=\"" + href +
           "\">document</a><script>window.addEventListener('load', () => "
           "document.getElementById('doc').click());</script></body></html>";
}

TEST_F(WebKitGtkTest, DocumentsOpenedFromAPageReportTheirOwnAddress) {
    // The smallest PDF that a viewer accepts: one empty page.
    const std::string pdf = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                            "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                            "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
                            "trailer<</Root 1 0 R>>\n%%EOF\n";
    test::TestReply sheet = test::answer(pdf);
    sheet.headers.emplace_back("Content-Type", "application/pdf");
    server.route("/docs/7/datasheet.pdf", sheet);
    test::TestReply manual = test::answer("PK\x03\x04 not really a document");
    manual.headers.emplace_back("Content-Type",
                                "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    server.route("/docs/7/manual.docx", manual);
    server.route("/catalogue/7", html(pageOpening("/docs/7/datasheet.pdf")));
    server.route("/catalogue/8", html(pageOpening("/docs/7/manual.docx")));

    LogCapture log;
    MobileWebView* view = mobile();
    view->load(server.url("/catalogue/7"));
    ASSERT_TRUE(runUntil([&] { return saw("finished 200 " + server.url("/docs/7/datasheet.pdf")); }))
        << ::testing::PrintToString(seen);
    EXPECT_TRUE(saw("started " + server.url("/catalogue/7")));
    EXPECT_TRUE(saw("started " + server.url("/docs/7/datasheet.pdf")));

    // A .docx cannot be shown: it is saved to the download folder (the wrapper's fresh home).
    seen.clear();
    view->load(server.url("/catalogue/8"));
    ASSERT_TRUE(runUntil([&] { return log.contains("Web view: saved "); })) << ::testing::PrintToString(seen);
    EXPECT_TRUE(saw("started " + server.url("/docs/7/manual.docx")));
    EXPECT_FALSE(saw("error")) << "a document handed to the desktop is not a page error";
    std::string saved;
    for (const auto& line : log.lines()) {
        if (line.text.starts_with("Web view: saved /")) {
            saved = line.text.substr(std::string("Web view: saved ").size());
        }
    }
    // "manual.docx", or "manual (2).docx" beside an earlier one: nothing is overwritten.
    std::string name = std::filesystem::path(saved).filename().string();
    EXPECT_TRUE(name.starts_with("manual") && name.ends_with(".docx")) << saved;
    std::ifstream in(saved, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "PK\x03\x04 not really a document");
}

TEST_F(WebKitGtkTest, TheViewStandsOverItsFrameOfTheAppWindow) {
    server.route("/catalogue/", html("<p>catalogue</p>"));
    MobileWebView* view = mobile();
    const auto [shown, shownPage] = pageWindow();
    ASSERT_NE(shown, nullptr);
    GtkWidget* window = shown;
    GtkWidget* page = shownPage;
    auto placed = [&](int x, int y, int w, int h) {
        return runUntil(
            [&] {
                GdkWindow* gdk = gtk_widget_get_window(window);
                if (gdk == nullptr || !gtk_widget_get_visible(window)) {
                    return false;
                }
                int gx = 0;
                int gy = 0;
                gdk_window_get_origin(gdk, &gx, &gy);
                return gx == x && gy == y && gdk_window_get_width(gdk) == w &&
                       gdk_window_get_height(gdk) == h;
            },
            30);
    };

    // Engine pixels count from the bottom left: a frame 80 px up ends 300 px below the window's top.
    view->setFrame(WebRect{40, 80, 200, 100});
    EXPECT_TRUE(placed(100 + 40, 50 + 300, 200, 100));

    // Sliding out to the right, the window is cut at the app window's edge; the page keeps its size.
    view->setFrame(WebRect{600, 80, 200, 100});
    EXPECT_TRUE(placed(100 + 600, 50 + 300, 40, 100));
    EXPECT_EQ(gtk_widget_get_allocated_width(page), 200);

    // The app window moves; the view goes with it.
    host.g.x = 300;
    EXPECT_TRUE(placed(300 + 600, 50 + 300, 40, 100));

    // Minimised: the view goes away with the app window and comes back with it.
    host.g.visible = false;
    EXPECT_TRUE(runUntil([&] { return !gtk_widget_get_visible(window); }, 30));
    host.g.visible = true;
    EXPECT_TRUE(placed(300 + 600, 50 + 300, 40, 100));
}

} // namespace
