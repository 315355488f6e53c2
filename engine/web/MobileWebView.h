#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Result.h"
#include "engine/web/WebViewHandle.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

namespace ui {
class RectTransform;
}

enum class WebViewEdge { None, Top, Left, Bottom, Right };
enum class WebAnimation { Immediate, Animated };

// How the view appears or goes: faded, slid from (or to) an edge of its frame, or neither, over duration
// seconds; the completion comes when the duration is over.
struct WebViewTransition {
    bool fade = false;
    WebViewEdge edge = WebViewEdge::None;
    float duration = 0.4f;
};

// The web view of the phone and tablet roles: a page laid over a UI rectangle of the app's screen. It lives
// on a node and goes with it (or on its own). Its events come in the frame loop's platform-callback step;
// its frame follows the rectangle in the layout step of every frame, and at once on refit().
class MobileWebView : public Behaviour<MobileWebView> {
public:
    explicit MobileWebView(WebBackend& backend);
    // A copy made with its node is a new, empty page of the same backend.
    MobileWebView(const MobileWebView& other);
    ~MobileWebView() override;

    Event<MobileWebView, const std::string&> pageStarted;            // url
    Event<MobileWebView, int, const std::string&> pageFinished;      // HTTP status code, url
    Event<MobileWebView, int, const std::string&> pageErrorReceived; // error code, message
    Event<MobileWebView, const std::string&> messageReceived;        // the message's path, such as "close"
    // Asked when the user closes the view; true (or no handler) lets it close, which hides it.
    std::function<bool()> shouldClose;

    void load(const std::string& url);
    // For every later load that goes to the portal; an empty value removes the field. Refuses names and
    // values that could split the request.
    Status setHeaderField(const std::string& name, const std::string& value);
    // The cookies are shared by every web view of the run; refused on the iOS role.
    Status clearCookies();
    void setBouncesEnabled(bool enabled);
    void setZoomEnabled(bool enabled);
    void setShowSpinnerWhileLoading(bool enabled);

    // The view covers the rectangle's screen area from now on (nullptr: it keeps its last frame).
    void followRect(ui::RectTransform* rect);
    // A fixed frame in screen pixels; stops following a rectangle.
    void setFrame(const WebRect& frame);
    // Moves the view to its rectangle now, not at the end of the frame.
    void refit();
    [[nodiscard]] WebRect frame() const { return mAppliedFrame; }

    // False when the view is already shown (or hidden) or has no page.
    bool show(WebViewTransition transition = {}, std::function<void()> done = {});
    bool hide(WebViewTransition transition = {}, std::function<void()> done = {});
    [[nodiscard]] bool shown() const { return mShown; }

    void showToolbar(ToolbarPosition position, WebAnimation animation);
    void hideToolbar(WebAnimation animation);
    // 0..1, combined with a running fade.
    void setAlpha(float alpha);
    [[nodiscard]] float alpha() const { return mAlpha; }

    [[nodiscard]] std::string url() const;
    // The backend's page (the headless backend's script reaches it through this); nullptr once the
    // backend is gone.
    [[nodiscard]] WebView* page() const { return mHandle.view(); }

private:
    struct Running {
        bool showing = true;
        WebViewTransition transition;
        float elapsed = 0.0f;
        std::function<void()> done;
    };

    void onDestroy() override;
    void connect();
    void onNotice(const WebNotice& notice);
    void onFrame(float deltaTime);
    bool begin(bool showing, WebViewTransition transition, std::function<void()> done);
    void apply();

    WebViewHandle mHandle;
    Weak<ui::RectTransform> mFollowed;
    WebRect mFrame;
    WebRect mAppliedFrame;
    float mAppliedOpacity = -1.0f;
    float mAlpha = 1.0f;
    bool mShown = false;
    std::optional<Running> mRunning;
};

} // namespace engine
