// Sections: services, lifecycle, login, the login's answer and logo, the web sign-in, the stored login and
// credentials, web pages, the mobile web view's events.

#include "app/portal/SyncAPI.h"

#include "app/portal/Base64.h"
#include "app/portal/DesktopWebViewAPI.h"
#include "app/portal/LoginFile.h"
#include "app/portal/PartnerRecordCheck.h"
#include "app/portal/PortalServices.h"
#include "app/shared/AppSettings.h"
#include "app/shared/DeviceInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Reachability.h"
#include "engine/store/CredentialStore.h"
#include "engine/store/FileSystem.h"
#include "engine/web/MobileWebView.h"

#include <algorithm>
#include <cctype>

namespace app {
namespace {

// Failures travel as ordinary records with apiResponse set to false and the message, so a login
// callback handles one type for both results. The other fields keep their defaults.
LoginRecord failedRecord(std::string message) {
    auto record = std::make_shared<LoginObject>();
    record->apiResponse = {false, std::move(message)};
    return record;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one is found at every
// position and the loop would not end.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// The text after the last "." of an address, in lower case: how a page is told to be a document.
std::string extensionOf(const std::string& url) {
    std::size_t dot = url.rfind('.');
    std::string ext = dot == std::string::npos ? url : url.substr(dot + 1);
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 can be as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// A failure is only logged, so the callers go on to load their page either way. The text in "when"
// completes the log sentence.
void clearCookiesOf(engine::MobileWebView& view, const char* when) {
    if (engine::Status cleared = view.clearCookies(); !cleared) {
        // The iOS role's web view keeps its cookies; the pages then stay as the portal last saw them.
        engine::Log::info(std::string("Cookies not cleared ") + when + ": " + cleared.error());
    }
}

} // namespace

// --- Services -----------------------------------------------------------------------------------------

engine::HttpClient& SyncAPI::http() const {
    return app().http();
}

// Asking may create the backend: in a windowed run the first call of web() loads WebKitGTK. Call
// this only when a page is about to be shown; forgetStoredLogin goes through madeWeb() for that
// reason.
engine::WebBackend* SyncAPI::webBackend() const {
    PortalServices* services = app().find<PortalServices>();
    return services != nullptr ? services->web() : nullptr;
}

// The store belongs to PortalServices, so the pointer is looked up for each use and not kept. It
// is null when the application has no such service.
engine::CredentialStore* SyncAPI::credentialStore() const {
    PortalServices* services = app().find<PortalServices>();
    return services != nullptr ? &services->credentials() : nullptr;
}

bool SyncAPI::online() const {
    // This asks only about the device's network. A portal that does not answer still counts as
    // online here and shows up later as an unfinished response in onLoginAnswer.
    return engine::Reachability::query() != engine::NetworkReachability::NotReachable;
}

std::string SyncAPI::loginFilePath() const {
    return (engine::fs::persistentDataPath() / loginSaveFileName).string();
}

// --- Lifecycle ----------------------------------------------------------------------------------------

void SyncAPI::awake() {
    // The whole tree under this node's root is kept, so the service and the web views it creates
    // as child nodes outlive a change of scene.
    app().scenes().keepAlive(node().root());
    app().publish<PartnerPortalLink>(*this, engine::Wins::Last);
    if (desktopWebViewAPI == nullptr) {
        desktopWebViewAPI = getComponent<DesktopWebViewAPI>();
    }
    if (baseURL.empty()) {
        baseURL = app().get<AppSettings>().portalBaseUrl;
    }
    while (!baseURL.empty() && baseURL.back() == '/') {
        baseURL.pop_back();
    }
    // This restores the stored record only. isLoggedIn and cachedCredentials are untouched, so a
    // restored record does not count as a sign-in.
    LoadLogin();
}

void SyncAPI::onDestroy() {
    app().withdraw<PartnerPortalLink>(this);
    // Answers still on their way find this service gone (they hold a weak handle).
    ++mLoginRun;
    mRequest.cancel();
}

// --- Login --------------------------------------------------------------------------------------------

std::uint64_t SyncAPI::beginLoginRun() {
    // Each login gets its own number, which its answers and its timeout carry along and compare
    // with mLoginRun. If run 1 is waiting when a second login starts run 2, a late answer for run
    // 1 no longer matches and is dropped, even if the cancel came too late to stop it.
    ++mLoginRun;
    mRequest.cancel();
    mRequest = {};
    endWebSignIn();
    return mLoginRun;
}

// The checks go from the cheapest to the request itself, and each failure found here is delivered
// before Login returns. A caller must therefore be ready for its callback to run inside this call.
// Once the request is sent, the callback waits for the record, the logo and the web sign-in.
void SyncAPI::Login(const std::string& username, const std::string& password, LoginCallback callback) {
    std::uint64_t run = beginLoginRun();
    loginCallback = std::move(callback);
    if (!online()) {
        // Offline the stored record stands for the login, whatever was typed.
        LoadLogin();
        // LoadLogin leaves loginObject alone when the file is missing or unusable, so a record
        // already in memory also serves here. The failure is made only when there is neither.
        if (!loginObject) {
            loginObject = failedRecord("No internet connection");
        }
        FinalizeLogin();
        return;
    }
    if (username.empty() || password.empty()) {
        loginObject = failedRecord("Invalid credentials");
        FinalizeLogin();
        return;
    }
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix. It is case-sensitive, and it stands before the credentials are put into a
    // request.
    if (baseURL.rfind("https://", 0) != 0 && !app().get<AppSettings>().allowLocalHttp) {
        engine::Log::warning("The partner portal's address is not an https address: no sign-in is sent to " +
                             baseURL);
        deliver(failedRecord(NOT_HTTPS));
        return;
    }
    // The state is saved before cachedCredentials is overwritten, because onLoginAnswer puts all
    // three values back when the portal gives no usable answer. onLogoAnswer also takes the
    // earlier logo from mPreviousLogin.
    mPreviousLogin = loginObject;
    mPreviousCredentials = cachedCredentials;
    mPreviousLoggedIn = isLoggedIn;
    PartnerCredentials sent{username, password};
    cachedCredentials = sent;

    engine::HttpRequest request;
    request.url = baseURL + loginExtensionURL;
    request.timeoutSeconds = loginTimeoutSeconds;
    request.credentials = engine::HttpCredentials{username, password};
    request.maxBytes = PartnerRecordCheck::MAX_RECORD_BYTES;
    // The answer may arrive after this object is destroyed, so the callback holds a weak handle
    // and checks it. It also holds its own copy of the credentials, so what gets stored is exactly
    // what was sent.
    engine::Weak<SyncAPI> self(this);
    mRequest = http().get(std::move(request), [self, run, sent](const engine::HttpResponse& response) {
        if (SyncAPI* sync = self.get()) {
            sync->onLoginAnswer(run, response, sent);
        }
    });
}

// No request is made and isLoggedIn stays as it is. The callback receives a null record when
// nothing is in memory and no usable file exists, so it has to test for that.
void SyncAPI::OfflineLogin(LoginCallback callback) {
    loginCallback = std::move(callback);
    LoadLogin();
    FinalizeLogin();
}

void SyncAPI::Logout(LoginCallback callback) {
    // The running login is ended first; otherwise its answer could store the record and
    // credentials again after they are deleted below.
    beginLoginRun();
    cachedCredentials.reset();
    loginObject.reset();
    isLoggedIn = false;
    DeleteLogin();
    forgetStoredLogin();
    if (callback) {
        // The caller gets an empty record here, not a null one.
        callback(std::make_shared<LoginObject>());
    }
}

void SyncAPI::FinalizeLogin() {
    deliver(loginObject);
}

void SyncAPI::deliver(LoginRecord record) {
    if (loginCallback) {
        // The callback is taken out of the member before it runs. It may start another login,
        // which sets loginCallback anew, and that new value must not be cleared afterwards. It
        // also means one login is answered at most once: a second deliver finds nothing to call.
        LoginCallback callback = std::move(loginCallback);
        loginCallback = nullptr;
        callback(std::move(record));
    }
}

// --- The login's answer and logo ----------------------------------------------------------------------

void SyncAPI::onLoginAnswer(std::uint64_t run, const engine::HttpResponse& response,
                            const PartnerCredentials& sent) {
    if (run != mLoginRun) {
        return;
    }
    mRequest = {};
    APIResonse outcome;
    // Every request that brought no complete answer is reported as a timeout, whatever ended it. A
    // finished one carries the body on success and the status text otherwise.
    if (!response.finished()) {
        outcome = {false, "Connection timed out"};
    } else if (response.success()) {
        outcome = {true, response.body};
    } else {
        outcome = {false, response.statusText};
    }

    if (outcome.success) {
        // A success status is not enough: the body must also read as a partner record. Credentials
        // are stored and isLoggedIn is set only after that, so a 200 with an unusable body falls
        // through to the failure handling below.
        auto record = PartnerRecordCheck::read(response.body);
        if (record) {
            loginObject = std::make_shared<LoginObject>(std::move(*record));
            storeCredentials(sent);
            isLoggedIn = true;
            loginObject->apiResponse = outcome;
            // Saved with its outcome now, so that the branding survives a logo that never arrives.
            SaveLogin();
            // The callback is still waiting at this point. It is called once the logo step and the
            // web sign-in are over, although isLoggedIn is already true.
            requestLogo(run);
            return;
        }
        outcome = {false, std::string(REFUSED_RECORD) + " (" + record.error() + ")"};
    }

    // The portal refused the sign-in (a client error, such as 401): what was stored for it goes. No answer,
    // a server error or an unusable record say nothing about the partner's credentials: the previous login
    // stays as it was.
    bool refused = response.finished() && response.statusCode >= 400 && response.statusCode < 500;
    // A 401 takes this branch; a 500, a timeout or a 200 with an unusable record takes the other.
    // The failed record is delivered before Logout because Logout resets loginObject, and the
    // caller would then get a null record.
    if (refused) {
        loginObject = failedRecord(outcome.message);
        FinalizeLogin();
        Logout(nullptr);
    } else {
        loginObject = mPreviousLogin;
        cachedCredentials = mPreviousCredentials;
        isLoggedIn = mPreviousLoggedIn;
        // The failure goes straight to the caller and not through FinalizeLogin, which would
        // deliver the previous record just restored to loginObject.
        deliver(failedRecord(outcome.message));
    }
    engine::Log::info("Responce succes: False. " + outcome.message);
}

void SyncAPI::requestLogo(std::uint64_t run) {
    if (loginObject->logo.empty()) {
        engine::Log::info("The partner record names no logo");
        // An empty response stands for "no logo", so that the fallback to the earlier image and
        // the web sign-in still follow as they do after a failed download.
        onLogoAnswer(run, engine::HttpResponse{});
        return;
    }
    auto address = PartnerRecordCheck::logoAddress(baseURL, loginObject->logo);
    if (!address) {
        engine::Log::warning("Partner logo not loaded: " + address.error());
        onLogoAnswer(run, engine::HttpResponse{});
        return;
    }
    engine::HttpRequest request;
    request.url = *address;
    request.timeoutSeconds = loginTimeoutSeconds;
    request.maxBytes = PartnerRecordCheck::MAX_LOGO_BYTES;
    engine::Weak<SyncAPI> self(this);
    // The handle goes into the same member as the login request's, which has finished by now, so
    // beginLoginRun and onDestroy cancel whichever of the two is under way.
    mRequest = http().get(std::move(request), [self, run](const engine::HttpResponse& response) {
        if (SyncAPI* sync = self.get()) {
            sync->onLogoAnswer(run, response);
        }
    });
}

void SyncAPI::onLogoAnswer(std::uint64_t run, const engine::HttpResponse& response) {
    // Apart from an outdated run, every path through this method ends in startWebSignIn: a missing
    // or refused logo never fails the login.
    if (run != mLoginRun) {
        return;
    }
    mRequest = {};
    if (response.success()) {
        auto png = PartnerRecordCheck::logoImage(response.body);
        if (png) {
            loginObject->rawLogo = std::move(*png);
            SaveLogin();
            startWebSignIn(run);
            return;
        }
        engine::Log::warning("The partner logo was refused: " + png.error());
    } else if (response.finished()) {
        engine::Log::warning("The partner logo could not be loaded: " + std::to_string(response.statusCode) +
                             " " + response.statusText);
    } else if (!response.errorText.empty()) {
        engine::Log::warning("The partner logo could not be loaded: " + response.errorText);
    }
    // The logo this partner showed before stays until a good one arrives.
    if (mPreviousLogin && !mPreviousLogin->rawLogo.empty() && mPreviousLogin->name == loginObject->name &&
        mPreviousLogin->logo == loginObject->logo) {
        // Both the partner's name and its logo entry are unchanged, so the old image still belongs
        // to this record. The record was already written without an image in onLoginAnswer, hence
        // the second save.
        loginObject->rawLogo = mPreviousLogin->rawLogo;
        SaveLogin();
    }
    startWebSignIn(run);
}

// --- The web sign-in ----------------------------------------------------------------------------------

void SyncAPI::startWebSignIn(std::uint64_t run) {
    // The portal has already accepted the login, so a session without web pages delivers it at
    // once.
    if (webBackend() == nullptr) {
        engine::Log::warning("This session shows no web pages: the portal's pages are not signed in");
        FinalizeLogin();
        return;
    }
    // The flag and the timeout are set before the sign-in starts, since WebSignInEnded ignores any
    // report that comes while the flag is down and stops the timeout it finds.
    mSignInRunning = true;
    mSignInTimeout = startRoutine(WebSignInTimeout(run));
    if (DeviceInfo::Os == OS::Windows && desktopWebViewAPI != nullptr) {
        desktopWebViewAPI->LoginWithWebView(baseURL + loginExtensionURL);
    } else {
        mobileWebSignIn();
    }
}

void SyncAPI::mobileWebSignIn() {
    // The sign-in gets a node and view of its own, separate from the view that shows pages, so
    // that ending it does not touch an open page.
    engine::Node* holder = engine::Node::create("LoginWebView", &node());
    auto* view = holder->addComponent<engine::MobileWebView>(*webBackend());
    mSignInView = view;
    clearCookiesOf(*view, "before the web sign-in");
    // cachedCredentials is read without a test. Login fills it before sending the request, and a
    // run that was ended by Logout does not get this far.
    if (engine::Status set = view->setHeaderField("Authorization", BasicAuthorization(*cachedCredentials));
        !set) {
        engine::Log::warning("The web sign-in cannot send the credentials: " + set.error());
    }
    // Whichever comes first, a finished page or an error, removes the view and reports the result.
    // Statuses below 400 count as signed in: 200 does, 401 does not.
    mSignInFinished = view->pageFinished.connect([this](int statusCode, const std::string&) {
        endMobileSignInView();
        if (statusCode < 400) {
            WebSignInEnded(true, "");
        } else {
            engine::Log::info("Web sign-in page status: " + std::to_string(statusCode));
            WebSignInEnded(false, "status " + std::to_string(statusCode));
        }
    });
    mSignInError = view->pageErrorReceived.connect([this](int code, const std::string& message) {
        endMobileSignInView();
        engine::Log::error("Login error: " + std::to_string(code) + " " + message);
        WebSignInEnded(false, "error " + std::to_string(code));
    });
    // Loading comes last, after the cookies, the header and both handlers are in place, so that
    // the first request carries the credentials and no event is missed.
    view->load(baseURL + loginExtensionURL);
}

// This may be called when no sign-in view exists, as beginLoginRun does for a first login. The
// handlers are disconnected before the view goes, so a late page event cannot report a sign-in
// that has ended.
void SyncAPI::endMobileSignInView() {
    mSignInFinished.disconnect();
    mSignInError.disconnect();
    if (engine::MobileWebView* view = mSignInView.get()) {
        engine::Node* holder = &view->node();
        engine::Node::destroy(view);
        engine::Node::destroy(holder, 0.1f);
    }
    mSignInView.reset();
}

engine::Routine SyncAPI::WebSignInTimeout(std::uint64_t run) {
    co_await engine::Seconds{webSignInTimeoutSeconds};
    // The routine gives up its own handle first. WebSignInEnded stops whatever routine
    // mSignInTimeout names, and that would be the one now running.
    mSignInTimeout = {};
    if (run == mLoginRun && mSignInRunning) {
        endMobileSignInView();
        if (desktopWebViewAPI != nullptr) {
            desktopWebViewAPI->CancelLoginWebView();
        }
        // The cast drops the fraction for the message: 30.0 reads as "30 s", and 2.5 would read as
        // "2 s".
        WebSignInEnded(false, "no answer within " +
                                  std::to_string(static_cast<int>(webSignInTimeoutSeconds)) + " s");
    }
}

void SyncAPI::WebSignInEnded(bool signedIn, const std::string& detail) {
    // Only the first report of a sign-in counts. A page event, the desktop view and the timeout
    // can each report, and later ones find the flag down.
    if (!mSignInRunning) {
        return;
    }
    mSignInRunning = false;
    stopRoutine(mSignInTimeout);
    mSignInTimeout = {};
    if (!signedIn) {
        engine::Log::warning("The portal's pages could not be signed in (" + detail +
                             "); they may ask for the sign-in again");
    }
    // The login itself succeeded: the caller hears of it either way rather than waiting for ever.
    FinalizeLogin();
}

void SyncAPI::endWebSignIn() {
    // The flag is lowered before the views are cancelled, so a report set off by the cancelling is
    // ignored and does not deliver a login that is being replaced.
    mSignInRunning = false;
    stopRoutine(mSignInTimeout);
    mSignInTimeout = {};
    endMobileSignInView();
    if (desktopWebViewAPI != nullptr) {
        desktopWebViewAPI->CancelLoginWebView();
    }
}

// --- The stored login and credentials -----------------------------------------------------------------

void SyncAPI::SaveLogin() {
    // With no record in memory the existing file is left as it is; removing it is the task of
    // DeleteLogin.
    if (!loginObject) {
        return;
    }
    if (engine::Status saved = engine::fs::writeAtomic(loginFilePath(), LoginFile::serialize(*loginObject));
        !saved) {
        engine::Log::warning("The partner login cannot be stored: " + saved.error());
    }
}

// Each failure returns before loginObject is assigned, so a missing, unreadable or damaged file
// keeps the record already in memory. Callers that need a record have to test loginObject
// themselves.
void SyncAPI::LoadLogin() {
    std::string path = loginFilePath();
    if (!engine::fs::fileExists(path)) {
        engine::Log::info("No login information saved");
        return;
    }
    auto bytes = engine::fs::readAll(path);
    if (!bytes) {
        engine::Log::warning("The stored partner login cannot be read: " + bytes.error());
        return;
    }
    auto record = LoginFile::deserialize(*bytes);
    if (!record) {
        engine::Log::warning("The stored partner login cannot be used: " + record.error());
        return;
    }
    loginObject = std::make_shared<LoginObject>(std::move(*record));
}

void SyncAPI::DeleteLogin() {
    std::string path = loginFilePath();
    // A file that was never written is the normal case at a sign-out, so it is tested for first
    // and gives no warning.
    if (engine::fs::fileExists(path)) {
        if (engine::Status deleted = engine::fs::deleteFile(path); !deleted) {
            engine::Log::warning("The stored partner login cannot be deleted: " + deleted.error());
        }
    }
}

void SyncAPI::forgetStoredLogin() {
    // The results of the removals are ignored, so a keyring that fails does not stop the rest of
    // the sign-out.
    if (engine::CredentialStore* store = credentialStore(); store != nullptr && store->available()) {
        (void)store->remove("username");
        (void)store->remove("password");
    }
    // The portal's session from the web sign-in ends with the login. Without a backend yet, no page has
    // set a cookie: none is made to clear them.
    PortalServices* services = app().find<PortalServices>();
    if (engine::WebBackend* web = services != nullptr ? services->madeWeb() : nullptr) {
        if (engine::Status cleared = web->clearCookies(); !cleared) {
            engine::Log::info("Cookies not cleared at sign-out: " + cleared.error());
        }
    }
}

void SyncAPI::storeCredentials(const PartnerCredentials& credentials) {
    engine::CredentialStore* store = credentialStore();
    engine::Status stored = store != nullptr ? store->set("username", credentials.username)
                                             : engine::Status::failure("this run has no credential store");
    if (stored) {
        // The two entries are kept as a pair. If the password cannot be written, the username is
        // taken out again, because a new name could otherwise stand beside a password from an
        // earlier sign-in.
        stored = store->set("password", credentials.password);
        if (!stored) {
            (void)store->remove("username");
        }
    }
    // A failure here costs only the remembering. The caller goes on to set isLoggedIn, and the
    // session continues.
    if (!stored) {
        engine::Log::warning(
            "This device cannot remember the partner sign-in; it is asked for again at the next "
            "start (" +
            stored.error() + ")");
    }
}

engine::Result<std::optional<PartnerCredentials>> SyncAPI::storedCredentials() const {
    using R = engine::Result<std::optional<PartnerCredentials>>;
    engine::CredentialStore* store = credentialStore();
    if (store == nullptr) {
        return R::failure("this run has no credential store");
    }
    auto username = store->get("username");
    if (!username) {
        return R::failure(username.error());
    }
    auto password = store->get("password");
    if (!password) {
        return R::failure(password.error());
    }
    // One entry without the other counts as nothing stored, which is a success with an empty
    // optional and not an error. That lets a caller tell "nobody signed in" from "the keyring did
    // not answer".
    if (!username->has_value() || !password->has_value()) {
        return std::optional<PartnerCredentials>{};
    }
    return std::optional<PartnerCredentials>{PartnerCredentials{**username, **password}};
}

bool SyncAPI::canRememberSignIn() const {
    engine::CredentialStore* store = credentialStore();
    return store != nullptr && store->available();
}

std::string SyncAPI::BasicAuthorization(const PartnerCredentials& credentials) {
    // Username "a" and password "b" are joined to "a:b" and give "Basic YTpi". In this scheme the
    // first colon ends the username, so a username must not contain one, while a password may.
    return "Basic " + Base64::encode(credentials.username + ":" + credentials.password);
}

// --- Web pages ----------------------------------------------------------------------------------------

void SyncAPI::OpenProductView(const std::string& productID, PageCallback callback) {
    if (DeviceInfo::Os == OS::Windows) {
        if (desktopWebViewAPI == nullptr) {
            engine::Log::error("SyncAPI::OpenProductView(): no DesktopWebViewAPI on the SyncAPI node");
            return;
        }
        // The desktop view gets the address and the product apart and is not given the callback,
        // so on Windows the callback is not called from here.
        desktopWebViewAPI->OpenProductview(baseURL + productExtensionURL, productID);
        return;
    }
    OpenProductWebView(productID, std::move(callback));
}

void SyncAPI::OpenProductWebView(const std::string& productID, PageCallback callback) {
    // Product "42" opens "/catalogue/42" under the base URL, and an empty one opens "/catalogue/".
    OpenWebView(baseURL + productExtensionURL + productID, std::move(callback));
}

void SyncAPI::OpenShareWebView(PageCallback callback) {
    OpenWebView(baseURL + shareExtensionURL, std::move(callback));
}

void SyncAPI::OpenWebView(std::string url, PageCallback callback) {
    url = replaceAll(std::move(url), "%20", " ");
    // The callback is kept for as long as the view is used, because OnPageFinished calls it for
    // each page that finishes, not just the first. The code -1 marks failures found before any
    // page was requested.
    onWebviewOpened = std::move(callback);
    if (!online()) {
        if (onWebviewOpened) {
            onWebviewOpened(false, -1, "No internet connection");
        }
        return;
    }
    if (webBackend() == nullptr) {
        if (onWebviewOpened) {
            onWebviewOpened(false, -1, "Web pages cannot be shown in this session");
        }
        return;
    }
    engine::MobileWebView* view = mobileWebView.get();
    // An open view is reused and simply loads the new address. A new one is made only for the
    // first page or after CloseWebView.
    if (view == nullptr) {
        view = createMobileWebView();
    }
    view->hideToolbar(engine::WebAnimation::Immediate);
    if (!isLoggedIn) {
        clearCookiesOf(*view, "before a page for a visitor who is not signed in");
    }
    view->setShowSpinnerWhileLoading(true);
    view->refit();
    view->load(url);
    view->show(engine::WebViewTransition{.fade = false, .edge = engine::WebViewEdge::None, .duration = 0.4f});
}

engine::MobileWebView* SyncAPI::createMobileWebView() {
    engine::Node* holder = engine::Node::create("WebView", &node());
    auto* view = holder->addComponent<engine::MobileWebView>(*webBackend());
    view->pageStarted.add(this, &SyncAPI::OnPageStarted);
    view->pageFinished.add(this, &SyncAPI::OnPageFinished);
    view->pageErrorReceived.add(this, &SyncAPI::OnPageError);
    view->messageReceived.add(this, &SyncAPI::OnMessage);
    view->shouldClose = [this] {
        raiseClose();
        return true;
    };
    view->setBouncesEnabled(false);
    view->setZoomEnabled(true);
    // This applies a rectangle set before the view existed. setWebViewRect covers changes made
    // while it is open.
    view->followRect(webViewRect);
    mobileWebView = view;
    return view;
}

void SyncAPI::CloseWebView() {
    if (DeviceInfo::Os == OS::Windows && desktopWebViewAPI != nullptr) {
        engine::Log::info("Closing the desktop web view");
        desktopWebViewAPI->CloseWebView();
    }
    // The share page opens in this view on every role, the desktop's too.
    if (engine::MobileWebView* view = mobileWebView.get()) {
        engine::Log::info("Closing the web view");
        // Destroying the holder node takes the view with it. The handle is then reset, so the next
        // OpenWebView builds a new view.
        engine::Node::destroy(&view->node());
    }
    mobileWebView.reset();
}

void SyncAPI::PageAskedToClose() {
    raiseClose();
}

void SyncAPI::PageAskedToMinimize(bool minimize) {
    raiseMinimize(minimize);
}

void SyncAPI::setWebViewRect(engine::ui::RectTransform* rect) {
    webViewRect = rect;
    if (engine::MobileWebView* view = mobileWebView.get()) {
        view->followRect(rect);
    }
}

void SyncAPI::CloseDesktopWebView() {
    if (desktopWebViewAPI != nullptr) {
        desktopWebViewAPI->CloseWebView();
    }
}

// --- The mobile web view's events ---------------------------------------------------------------------

void SyncAPI::OnPageStarted(const std::string& url) {
    engine::MobileWebView* view = mobileWebView.get();
    if (view == nullptr) {
        return;
    }
    std::string ext = extensionOf(url);
    if (ext == "pdf") {
        view->showToolbar(engine::ToolbarPosition::Top, engine::WebAnimation::Immediate);
    } else if (ext == "doc" || ext == "docx" || ext == "ppsx" || ext == "pptx" || ext == "png") {
        view->showToolbar(engine::ToolbarPosition::Top, engine::WebAnimation::Immediate);
        // Zoom is switched on again for these types; for a pdf only the toolbar changes.
        view->setZoomEnabled(true);
    } else {
        view->hideToolbar(engine::WebAnimation::Immediate);
    }
}

void SyncAPI::OnPageFinished(int statusCode, const std::string& url) {
    // The callback runs from a copy, because it may open another page and so replace
    // onWebviewOpened while it is still running.
    PageCallback callback = onWebviewOpened;
    if (statusCode >= 400) {
        if (callback) {
            callback(false, statusCode,
                     statusCode == 503 ? "No server connection" : "Unfortunately an error occured");
        }
        CloseWebView();
        return;
    }
    if (callback) {
        engine::MobileWebView* view = mobileWebView.get();
        callback(true, statusCode, "Successfully navigated to " + (view != nullptr ? view->url() : url));
    }
}

void SyncAPI::OnPageError(int code, const std::string& message) {
    engine::Log::info("WebView error received! " + std::to_string(code) + " m: " + message);
    // Codes up to 400, negative ones included, are only logged, and the page stays open. Above
    // that the caller is told and a close is raised through the link; the view is not destroyed
    // here.
    if (code > 400) {
        if (onWebviewOpened) {
            PageCallback callback = onWebviewOpened;
            callback(false, code, message);
        }
        raiseClose();
    }
}

void SyncAPI::OnMessage(const std::string& message) {
    engine::Log::info("Page message: " + message);
    // The text must match exactly, so "Close" does nothing. Other messages are logged and
    // otherwise ignored.
    if (message == "close") {
        raiseClose();
    } else if (message == "minimize") {
        raiseMinimize(true);
    }
}

} // namespace app
