// Sections: the window and its widgets; what the facades set; placement over the app window; navigation;
// WebKit's signals (load, failure, certificates, navigation policy, close); zooming.

#include "engine/webkit/WebKitGtkView.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <gdk/gdkx.h>

namespace engine {

namespace {

// Shows one WebKit page in its own undecorated GTK window laid over a rectangle of the app window.
// The setters store what they are given, and place() turns it, with the session's host geometry,
// into a position, a size and a shown or hidden state. A load passes through the session's cookie
// and host steps before navigate() sends it. WebKit's signals then drive the flags mStartPending,
// mFailed and mExpectCancel, which decide which notices are posted. Work that must not run inside
// a signal handler goes through later(), which drops it once the view is gone.
constexpr guint TOOLBAR_SLIDE_MS = 250;

// Heap payload of one idle callback. It holds the life flag weakly, so queued work does not keep
// the view's flag alive, and the GLib source owns the payload and frees it through the destroy
// function given in later().
struct Later {
    std::function<void()> work;
    std::weak_ptr<bool> life;
};

// Runs the work only if the life flag still exists and is true, because the work usually captures
// a raw view pointer. Returning G_SOURCE_REMOVE makes it run once; otherwise GLib would call it
// again on each idle turn.
gboolean runLater(gpointer data) {
    auto* later = static_cast<Later*>(data);
    if (auto alive = later->life.lock(); alive && *alive) {
        later->work();
    }
    return G_SOURCE_REMOVE;
}

// The new button has a floating reference, which the container it is packed into takes over, so
// the caller has nothing to release.
GtkWidget* toolbarButton(const char* label, GCallback clicked, gpointer data) {
    GtkWidget* button = gtk_button_new_with_label(label);
    gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
    g_signal_connect(button, "clicked", clicked, data);
    return button;
}

// Compares field names only, not values; libsoup matches them without regard to case. An empty
// header list gives false, so a load without fields of its own is never held back on a redirect.
bool carriesAny(WebKitURIRequest* request, const HttpHeaders& headers) {
    SoupMessageHeaders* sent = webkit_uri_request_get_http_headers(request);
    // A request that is not HTTP has no header block, so it cannot carry any of the fields.
    if (sent == nullptr) {
        return false;
    }
    return std::any_of(headers.begin(), headers.end(), [sent](const auto& h) {
        return soup_message_headers_get_one(sent, h.first.c_str()) != nullptr;
    });
}

} // namespace

// --- The window and its widgets --------------------------------------------------------------------------

WebKitGtkView::WebKitGtkView(std::shared_ptr<WebKitGtkSession> session) : mSession(std::move(session)) {
    mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(mWindow), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(mWindow), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(mWindow), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(mWindow), GDK_WINDOW_TYPE_HINT_UTILITY);
    // With north-west gravity, the coordinates given to gtk_window_move in place() mean the
    // window's top left corner.
    gtk_window_set_gravity(GTK_WINDOW(mWindow), GDK_GRAVITY_NORTH_WEST);
    g_signal_connect(mWindow, "delete-event", G_CALLBACK(&onDelete), this);

    // A layout does not ask its window to grow to its children, so the window can be cut to the part of
    // the frame inside the app window while the page keeps its full size.
    mLayout = gtk_layout_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(mWindow), mLayout);
    mBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_layout_put(GTK_LAYOUT(mLayout), mBox, 0, 0);

    GtkWidget* toolbar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_box_pack_start(GTK_BOX(toolbar),
                       toolbarButton("\u2039 Back", G_CALLBACK(+[](GtkButton*, gpointer self) {
                                         webkit_web_view_go_back(static_cast<WebKitGtkView*>(self)->mWeb);
                                     }),
                                     this),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(toolbar),
                       toolbarButton("Forward \u203a", G_CALLBACK(+[](GtkButton*, gpointer self) {
                                         webkit_web_view_go_forward(static_cast<WebKitGtkView*>(self)->mWeb);
                                     }),
                                     this),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(toolbar),
                       toolbarButton("Reload", G_CALLBACK(+[](GtkButton*, gpointer self) {
                                         webkit_web_view_reload(static_cast<WebKitGtkView*>(self)->mWeb);
                                     }),
                                     this),
                       FALSE, FALSE, 0);
    // Done only posts a request to close. The window stays as it is until the owner of the view
    // acts on the notice.
    gtk_box_pack_end(
        GTK_BOX(toolbar),
        toolbarButton("Done", G_CALLBACK(+[](GtkButton*, gpointer self) {
                          auto* view = static_cast<WebKitGtkView*>(self);
                          view->post(WebNotice{WebNoticeKind::CloseRequested, view->url(), 0, {}});
                      }),
                      this),
        FALSE, FALSE, 0);
    // The buttons must not make a narrow view wider than its frame: they are cut instead.
    GtkWidget* clip = gtk_scrolled_window_new(nullptr, nullptr);
    // EXTERNAL shows no scrollbar but lets the content be wider than the container, which does the
    // cutting. NEVER keeps the height tied to the buttons.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(clip), GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(clip), TRUE);
    gtk_container_add(GTK_CONTAINER(clip), toolbar);
    mToolbarRevealer = gtk_revealer_new();
    gtk_container_add(GTK_CONTAINER(mToolbarRevealer), clip);
    gtk_revealer_set_reveal_child(GTK_REVEALER(mToolbarRevealer), FALSE);

    mWeb = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(mSession->context()));
    WebKitSettings* settings = webkit_web_view_get_settings(mWeb);
    // Scripts cannot open windows without a user action. Links that ask for a new window still
    // arrive in onDecidePolicy, which loads them in this view.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // Every handler gets this as its data, which is what lets the destructor remove them all with
    // one call per object. A handler connected with other data would outlive that call.
    g_signal_connect(mWeb, "load-changed", G_CALLBACK(&onLoadChanged), this);
    g_signal_connect(mWeb, "load-failed", G_CALLBACK(&onLoadFailed), this);
    g_signal_connect(mWeb, "load-failed-with-tls-errors", G_CALLBACK(&onTlsFailed), this);
    g_signal_connect(mWeb, "decide-policy", G_CALLBACK(&onDecidePolicy), this);
    g_signal_connect(mWeb, "close", G_CALLBACK(&onClose), this);
    g_signal_connect(mWeb, "scroll-event", G_CALLBACK(&onScroll), this);
    g_signal_connect(mWeb, "resource-load-started", G_CALLBACK(&onResourceStarted), this);

    GtkWidget* overlay = gtk_overlay_new();
    gtk_widget_set_vexpand(overlay, TRUE);
    gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(mWeb));
    mSpinner = gtk_spinner_new();
    gtk_widget_set_halign(mSpinner, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(mSpinner, GTK_ALIGN_CENTER);
    gtk_widget_set_size_request(mSpinner, 48, 48);
    // Keeps the spinner out of the gtk_widget_show_all below; from then on updateSpinner() alone
    // shows and hides it.
    gtk_widget_set_no_show_all(mSpinner, TRUE);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), mSpinner);

    gtk_box_pack_start(GTK_BOX(mBox), mToolbarRevealer, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(mBox), overlay, TRUE, TRUE, 0);
    // Shows the contents but not mWindow, which stays hidden until place() finds a frame worth
    // showing.
    gtk_widget_show_all(mLayout);
}

// The order matters: stopping a load and destroying the window both emit signals, so the handlers
// go first. Destroying the window takes its child widgets along, mWeb included, so mWeb must not
// be used after that. The transient parent is a separate reference and is released by itself.
WebKitGtkView::~WebKitGtkView() {
    // Nothing WebKit still has queued may reach this object.
    g_signal_handlers_disconnect_by_data(mWeb, this);
    g_signal_handlers_disconnect_by_data(mWindow, this);
    webkit_web_view_stop_loading(mWeb);
    gtk_widget_destroy(mWindow);
    g_clear_object(&mTransientParent);
}

// --- What the facades set --------------------------------------------------------------------------------

void WebKitGtkView::setFrame(const WebRect& frame) {
    mFrame = frame;
    place();
}

void WebKitGtkView::setVisible(bool visible) {
    mVisible = visible;
    place();
}

void WebKitGtkView::setOpacity(float opacity) {
    // Values outside 0 to 1 are cut to the nearest end, so 1.7 is kept as 1. place() is called
    // afterwards because it hides the window at 0.01 or less.
    mOpacity = std::clamp(opacity, 0.0f, 1.0f);
    // Window opacity needs a compositing window manager; without one the view is opaque or hidden.
    gtk_widget_set_opacity(mWindow, mOpacity);
    place();
}

void WebKitGtkView::setToolbar(const WebToolbar& toolbar) {

    mToolbar = toolbar;
    // Child 0 of the box lies above the page and child 1 below it. The slide direction follows, so
    // the bar comes in from the outer edge. The box has a fixed size, so a revealed bar takes its
    // height from the page.
    gtk_box_reorder_child(GTK_BOX(mBox), mToolbarRevealer, toolbar.position == ToolbarPosition::Top ? 0 : 1);
    gtk_revealer_set_transition_type(GTK_REVEALER(mToolbarRevealer),
                                     toolbar.position == ToolbarPosition::Top
                                         ? GTK_REVEALER_TRANSITION_TYPE_SLIDE_DOWN
                                         : GTK_REVEALER_TRANSITION_TYPE_SLIDE_UP);
    // Type and duration are set before the reveal call, since the animation that call starts uses
    // them. A duration of 0 switches the bar at once.
    gtk_revealer_set_transition_duration(GTK_REVEALER(mToolbarRevealer),
                                         toolbar.animated ? TOOLBAR_SLIDE_MS : 0);
    gtk_revealer_set_reveal_child(GTK_REVEALER(mToolbarRevealer), toolbar.visible ? TRUE : FALSE);
}

void WebKitGtkView::setSpinnerWhileLoading(bool enabled) {
    mSpinnerEnabled = enabled;
    updateSpinner();
}

// Called when either condition changes, so enabling the spinner in the middle of a load shows it
// right away. It is also stopped when hidden, so that no animation runs unseen.
void WebKitGtkView::updateSpinner() {
    if (mSpinnerEnabled && mLoading) {
        gtk_widget_show(mSpinner);
        gtk_spinner_start(GTK_SPINNER(mSpinner));
    } else {
        gtk_spinner_stop(GTK_SPINNER(mSpinner));
        gtk_widget_hide(mSpinner);
    }
}

std::string WebKitGtkView::url() const {
    const gchar* uri = webkit_web_view_get_uri(mWeb);
    return uri != nullptr ? uri : mRequested;
}

// --- Placement over the app window -----------------------------------------------------------------------

void WebKitGtkView::place() {
    WebHostGeometry host = mSession->hostGeometry();
    // The pixel sizes must be positive before the divisions below. A nearly transparent window is
    // hidden and not just faded, because it would still take the clicks meant for the app window
    // under it.
    bool wanted = mVisible && mOpacity > 0.01f && host.visible && host.pixelWidth > 0 &&
                  host.pixelHeight > 0 && mFrame.width > 0 && mFrame.height > 0;
    Placement p;
    if (wanted) {
        // Engine pixels (origin bottom left) to the window system's coordinates (origin top left).
        double sx = static_cast<double>(host.width) / host.pixelWidth;
        double sy = static_cast<double>(host.height) / host.pixelHeight;
        // GTK places windows in logical units, so the window system's coordinates are divided by
        // this scale factor. It is at least 1, which keeps the division valid.
        int scale = std::max(1, gtk_widget_get_scale_factor(mWindow));
        auto gx = [&](int px) { return static_cast<int>(std::lround(px * sx)) / scale; };
        auto gy = [&](int py) { return static_cast<int>(std::lround((host.pixelHeight - py) * sy)) / scale; };
        // Both edges are converted and the size is taken as their difference, so two frames that
        // touch in engine pixels still touch after rounding. The top edge comes from y plus
        // height, because y counts upwards from the bottom.
        int left = gx(mFrame.x);
        int right = gx(mFrame.x + mFrame.width);
        int top = gy(mFrame.y + mFrame.height);
        int bottom = gy(mFrame.y);
        // Cuts the frame to the app window. With a host of 1280 units for 2560 pixels and scale 1,
        // a frame at x -200 and 800 wide gives left -100 and right 300. The window is then 300
        // wide from the host's left edge, and the page keeps its width of 400 at offset -100.
        int clipLeft = std::max(left, 0);
        int clipTop = std::max(top, 0);
        int clipRight = std::min(right, host.width / scale);
        int clipBottom = std::min(bottom, host.height / scale);
        // A frame wholly outside the app window leaves no area after the cut, and the view is
        // hidden like an invisible one.
        wanted = clipRight > clipLeft && clipBottom > clipTop;
        p = Placement{host.x / scale + clipLeft,
                      host.y / scale + clipTop,
                      clipRight - clipLeft,
                      clipBottom - clipTop,
                      left - clipLeft,
                      top - clipTop,
                      right - left,
                      bottom - top};
    }
    // mMapped limits the hide call to the change from shown to hidden, since this runs again and
    // again while the view is not wanted.
    if (!wanted) {
        if (mMapped) {
            gtk_widget_hide(mWindow);
            mMapped = false;
        }
        return;
    }
    // An unchanged placement costs no GTK calls. A hidden window is placed again before it is
    // shown, so that it does not appear at its former position first.
    if (!(p == mPlaced) || !mMapped) {
        gtk_widget_set_size_request(mBox, p.pageWidth, p.pageHeight);
        gtk_layout_move(GTK_LAYOUT(mLayout), mBox, p.pageX, p.pageY);
        gtk_window_resize(GTK_WINDOW(mWindow), p.width, p.height);
        gtk_window_move(GTK_WINDOW(mWindow), p.x, p.y);
        mPlaced = p;
    }
    if (!mMapped) {
        gtk_widget_show(mWindow);
        mMapped = true;
    }
    // Comes after the show, because the GdkWindow it needs exists only once the widget is
    // realized.
    setTransientParent(host.nativeWindow);
}

void WebKitGtkView::setTransientParent(unsigned long nativeWindow) {
    // Returns early when the parent is unchanged, which is the usual case. Without a GdkWindow it
    // leaves mTransientId alone, so a later call tries again.
    if (nativeWindow == mTransientId || gtk_widget_get_window(mWindow) == nullptr) {
        return;
    }
    GdkDisplay* display = gtk_widget_get_display(mWindow);
    if (!GDK_IS_X11_DISPLAY(display)) {
        return;
    }
    // The foreign window wrapper is a reference this view owns, so the former one is dropped
    // before the new one replaces it. An id of 0 leaves the pointer null, which removes the
    // transient relation.
    g_clear_object(&mTransientParent);
    mTransientId = nativeWindow;
    if (nativeWindow != 0) {
        // The window manager then keeps the view above the app window, and with it when it is minimised.
        mTransientParent = gdk_x11_window_foreign_new_for_display(display, nativeWindow);
    }
    gdk_window_set_transient_for(gtk_widget_get_window(mWindow), mTransientParent);
}

// --- Navigation ------------------------------------------------------------------------------------------

void WebKitGtkView::load(const std::string& url, const HttpHeaders& headers) {
    mRequested = url;
    HttpHeaders sent = mSession->policy().headersFor(url, headers);
    // A load asked for after clearing cookies must not find the old ones.
    std::weak_ptr<bool> life = this->life();
    mSession->afterCookiesCleared([this, life, url, sent] {
        if (life.expired()) {
            return;
        }
        mSession->afterHostChecked(url, [this, life, url, sent] {
            if (!life.expired()) {
                navigate(url, sent);
            }
        });
    });
}

void WebKitGtkView::navigate(const std::string& url, const HttpHeaders& headers) {
    // Remembered so that onDecidePolicy can tell whether a redirect carries these fields. An empty
    // list here also forgets the fields of the former load.
    mNavigationHeaders = headers;
    WebKitURIRequest* request = webkit_uri_request_new(url.c_str());
    // The header block is null for addresses that are not HTTP, which are then loaded without the
    // fields. Replacing, not appending, avoids sending a field twice.
    if (SoupMessageHeaders* fields = webkit_uri_request_get_http_headers(request)) {
        for (const auto& [name, value] : headers) {
            soup_message_headers_replace(fields, name.c_str(), value.c_str());
        }
    }
    webkit_web_view_load_request(mWeb, request);
    g_object_unref(request);
}

// Lets the running signal handler return to WebKit before the work starts a new load. GLib calls
// the delete function even if the source is removed before it ran, so the payload does not leak.
void WebKitGtkView::later(std::function<void()> work) {
    g_idle_add_full(G_PRIORITY_DEFAULT, &runLater, new Later{std::move(work), life()},
                    [](gpointer data) { delete static_cast<Later*>(data); });
}

// --- WebKit's signals ------------------------------------------------------------------------------------

void WebKitGtkView::onLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitGtkView*>(data);
    const gchar* uri = webkit_web_view_get_uri(web);
    std::string url = uri != nullptr ? uri : self->mRequested;
    switch (event) {
    // A new load clears the failure of the one before it; otherwise its PageFinished would be held
    // back.
    case WEBKIT_LOAD_STARTED:
        self->mFailed = false;
        self->mLoading = true;
        self->updateSpinner();
        // The view's address still names the old page when the page itself navigates (a link to a
        // document); the new one is known when its main resource starts.
        self->mStartPending = true;
        break;
    case WEBKIT_LOAD_REDIRECTED:
        break;
    case WEBKIT_LOAD_COMMITTED:
        // Covers a load whose main resource has not been seen starting. reportStart() does nothing
        // if the start has already been posted.
        self->reportStart(url);
        // Changes only when a new document replaces the old one, so messages are judged by the
        // page on show and not by one still loading.
        self->mCommitted = url;
        break;
    case WEBKIT_LOAD_FINISHED: {
        self->reportStart(url);
        self->mLoading = false;
        self->mExpectCancel = false;
        self->mNavigationHeaders.clear();
        self->updateSpinner();
        // WebKit emits this event after a failed load too. The flags are reset in either case, but
        // PageFinished is posted only for a load that did not fail.
        if (self->mFailed) {
            break;
        }
        // Stays 0 when the main resource has no response to take a code from.
        int status = 0;
        if (WebKitWebResource* resource = webkit_web_view_get_main_resource(web)) {
            if (WebKitURIResponse* response = webkit_web_resource_get_response(resource)) {
                status = static_cast<int>(webkit_uri_response_get_status_code(response));
            }
        }
        self->post(WebNotice{WebNoticeKind::PageFinished, url, status, {}});
        break;
    }
    }
}

void WebKitGtkView::onResourceStarted(WebKitWebView* web, WebKitWebResource* resource,
                                      WebKitURIRequest* request, gpointer data) {
    auto* self = static_cast<WebKitGtkView*>(data);
    // The signal comes for images, scripts and styles as well; only the main resource has the
    // address of the page.
    if (resource == webkit_web_view_get_main_resource(web)) {
        self->reportStart(webkit_uri_request_get_uri(request));
    }
}

void WebKitGtkView::reportStart(const std::string& url) {
    if (mStartPending) {
        mStartPending = false;
        post(WebNotice{WebNoticeKind::PageStarted, url, 0, {}});
    }
}

gboolean WebKitGtkView::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                     gpointer data) {
    auto* self = static_cast<WebKitGtkView*>(data);
    // Comes before the error notice, so that a receiver sees PageStarted before PageError. It is
    // also posted for a load that turns out to be cancelled.
    self->reportStart(uri != nullptr ? uri : self->url());
    self->mFailed = true;
    // An interruption by policy change is what a load turned into a download ends with, so it
    // counts as cancelled even though mExpectCancel is not set for it.
    bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                     g_error_matches(error, WEBKIT_POLICY_ERROR,
                                     WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
    // A load this view stopped (a redirect it re-issued, a document handed to a download) or that the app
    // replaced with a newer one is not an error of the page.
    if (cancelled || self->mExpectCancel) {
        self->mExpectCancel = false;
        return FALSE;
    }
    self->post(WebNotice{WebNoticeKind::PageError, uri != nullptr ? uri : "", error->code, error->message});
    return FALSE; // WebKit shows its error page
}

gboolean WebKitGtkView::onTlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate* certificate,
                                    GTlsCertificateFlags, gpointer data) {
    auto* self = static_cast<WebKitGtkView*>(data);
    if (uri == nullptr || !self->mSession->acceptCertificate(uri, certificate)) {
        return FALSE; // load-failed follows
    }
    // This load ends here; the same address is asked for again, now with the certificate allowed.
    self->mFailed = true;
    std::string url = uri;
    // Worked out now and captured by value, because the finish event of the failed load clears
    // mNavigationHeaders before the deferred work runs.
    HttpHeaders headers = self->mSession->policy().headersFor(url, self->mNavigationHeaders);
    self->later([self, url, headers] { self->navigate(url, headers); });
    return TRUE;
}

gboolean WebKitGtkView::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<WebKitGtkView*>(data);
    const WebAccessPolicy& policy = self->mSession->policy();
    // Response decisions are a different class from the navigation ones, so they must be dealt
    // with before the cast below. Returning FALSE leaves the choice to WebKit.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_mime_type_supported(response) &&
            webkit_response_policy_decision_is_main_frame_main_resource(response)) {
            // A document the engine cannot show (.docx): saved and handed to the desktop's viewer.
            webkit_policy_decision_download(decision);
            return TRUE;
        }
        return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    std::string url = webkit_uri_request_get_uri(request);

    // Tested before the new window and redirect cases, so an address that stands for a message is
    // never loaded, however the page opened it.
    if (auto message = policy.messageOf(url)) {
        webkit_policy_decision_ignore(decision);
        // The sender is the committed page, not the address in the request, which holds the
        // message itself.
        if (policy.acceptsMessageFrom(self->mCommitted)) {
            self->post(WebNotice{WebNoticeKind::Message, url, 0, *message});
        } else {
            Log::warning("Web view: ignored the message \"" + *message +
                         "\" from a page outside the portal (" +
                         WebAccessPolicy::originOf(self->mCommitted).value_or("no origin") + ")");
        }
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // A link to a new window (a data sheet with target="_blank") opens in this view, like on a phone.
        webkit_policy_decision_ignore(decision);
        self->later([self, url] { self->navigate(url, {}); });
        return TRUE;
    }
    // All three conditions are needed: a redirect within the portal keeps its fields, and one
    // without them has nothing to hold back. The new load starts with an empty list, so a further
    // redirect of it passes carriesAny() as false and is not issued again.
    if (webkit_navigation_action_is_redirect(action) && !policy.isPortal(url) &&
        carriesAny(request, self->mNavigationHeaders)) {
        // The portal's credentials stay with the portal: the redirect is followed afresh, without them.
        webkit_policy_decision_ignore(decision);
        // Set before the deferred load, so that the failure reported for the ignored one is not
        // posted as PageError. onLoadFailed or the finish event resets it.
        self->mExpectCancel = true;
        self->later([self, url] { self->navigate(url, {}); });
        return TRUE;
    }
    return FALSE;
}

// WebKit emits this when a script closes the page. The view only passes the wish on and stays
// usable.
void WebKitGtkView::onClose(WebKitWebView*, gpointer data) {
    auto* self = static_cast<WebKitGtkView*>(data);
    self->post(WebNotice{WebNoticeKind::CloseRequested, self->url(), 0, {}});
}

gboolean WebKitGtkView::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<WebKitGtkView*>(data);
    self->post(WebNotice{WebNoticeKind::CloseRequested, self->url(), 0, {}});
    // TRUE stops GTK's default handling, which would destroy the window and leave mWindow and mWeb
    // pointing to dead widgets.
    return TRUE; // the facade decides
}

// --- Zooming ---------------------------------------------------------------------------------------------

gboolean WebKitGtkView::onScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<WebKitGtkView*>(data);
    if ((event->state & GDK_CONTROL_MASK) == 0) {
        return FALSE;
    }
    // With zooming off, the wheel turned with Control held is still consumed, so the page does not
    // act on it.
    if (self->mZoom) {
        double level = webkit_web_view_get_zoom_level(self->mWeb);
        // One notch up and one down cancel out: 1.0 becomes 1.1 and then 1.0 again. Other
        // directions, smooth scrolling included, keep the level. The range is 0.5 to 4, so a step
        // up from 3.8 gives 4 and not 4.18.
        double step = event->direction == GDK_SCROLL_UP     ? 1.1
                      : event->direction == GDK_SCROLL_DOWN ? 1 / 1.1
                                                            : 1.0;
        webkit_web_view_set_zoom_level(self->mWeb, std::clamp(level * step, 0.5, 4.0));
    }
    return TRUE;
}

} // namespace engine
