#pragma once

#include "engine/web/WebView.h"
#include "engine/webkit/WebKitGtkSession.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// One page of WebKitGTK in a borderless GTK window of its own that stands over its frame of the app window:
// moved with the app window, kept above it by the window manager (a transient window of it), hidden while
// it is minimised, and clipped to it. Inside, the page sits at its full frame size at an offset, so that a
// view sliding out of the app window moves instead of squeezing its page.
class WebKitGtkView : public WebView {
public:
    explicit WebKitGtkView(std::shared_ptr<WebKitGtkSession> session);
    ~WebKitGtkView() override;

    void load(const std::string& url, const HttpHeaders& headers) override;
    void setFrame(const WebRect& frame) override;
    void setVisible(bool visible) override;
    void setOpacity(float opacity) override;
    void setToolbar(const WebToolbar& toolbar) override;
    void setZoomEnabled(bool enabled) override { mZoom = enabled; }
    // WebKitGTK has no overscroll bounce to switch.
    void setBouncesEnabled(bool) override {}
    void setSpinnerWhileLoading(bool enabled) override;
    [[nodiscard]] std::string url() const override;

    // Follows the app window: the backend calls it every frame, after the facades set their frames.
    void place();

    // For tests: the GTK window and the page.
    [[nodiscard]] GtkWidget* window() const { return mWindow; }
    [[nodiscard]] WebKitWebView* page() const { return mWeb; }

private:
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;                 // the window, in GTK's screen coordinates
        int pageX = 0, pageY = 0, pageWidth = 0, pageHeight = 0; // the page inside it
        bool operator==(const Placement&) const = default;
    };

    void navigate(const std::string& url, const HttpHeaders& headers);
    // Runs work from the GLib loop soon, unless this view is gone by then.
    void later(std::function<void()> work);
    void updateSpinner();
    // Reports the page started, once per load, with the address of its main resource.
    void reportStart(const std::string& url);
    void setTransientParent(unsigned long nativeWindow);

    static void onLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer self);
    static void onResourceStarted(WebKitWebView* web, WebKitWebResource* resource, WebKitURIRequest* request,
                                  gpointer self);
    static gboolean onLoadFailed(WebKitWebView* web, WebKitLoadEvent event, gchar* uri, GError* error,
                                 gpointer self);
    static gboolean onTlsFailed(WebKitWebView* web, gchar* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer self);
    static gboolean onDecidePolicy(WebKitWebView* web, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
    static void onClose(WebKitWebView* web, gpointer self);
    static gboolean onDelete(GtkWidget* window, GdkEvent* event, gpointer self);
    static gboolean onScroll(GtkWidget* widget, GdkEventScroll* event, gpointer self);

    std::shared_ptr<WebKitGtkSession> mSession;
    GtkWidget* mWindow = nullptr;
    GtkWidget* mLayout = nullptr;
    GtkWidget* mBox = nullptr;
    GtkWidget* mToolbarRevealer = nullptr;
    GtkWidget* mSpinner = nullptr;
    WebKitWebView* mWeb = nullptr;
    GdkWindow* mTransientParent = nullptr;
    unsigned long mTransientId = 0;

    WebRect mFrame;
    bool mVisible = false;
    float mOpacity = 1.0f;
    WebToolbar mToolbar;
    bool mZoom = false;
    bool mSpinnerEnabled = false;
    bool mLoading = false;
    Placement mPlaced;
    bool mMapped = false;

    // The address asked for last, before WebKit has one.
    std::string mRequested;
    // The page whose document is shown: the origin that may send messages.
    std::string mCommitted;
    // The header fields of the app's navigation in flight, to keep them from a redirect elsewhere.
    HttpHeaders mNavigationHeaders;
    // The failure of a load that this view cancelled on purpose is not the page's error.
    bool mExpectCancel = false;
    bool mFailed = false;
    bool mStartPending = false;
};

} // namespace engine
