#pragma once

// The partner portal service: the partner login (the record, its logo and colours, kept in "login.dat"
// for the branding at every launch; the credentials in the desktop's keyring) and the portal's web pages in
// the embedded web views.

#include "app/shared/LoginObject.h"
#include "app/shared/PartnerPortalLink.h"
#include "app/shared/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Result.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class CredentialStore;
class MobileWebView;
class Node;
class WebBackend;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace app {

class DesktopWebViewAPI;

struct PartnerCredentials {
    std::string username;
    std::string password;
};

// The screens reach it through the partner portal link it publishes (its login, pages and page messages).
class SyncAPI : public Singleton<SyncAPI>, public PartnerPortalLink {
public:
    // How the failures that are not the partner's begin (the login screen shows them).
    static constexpr const char* REFUSED_RECORD =
        "The partner portal sent a partner record that this app cannot use";
    static constexpr const char* NOT_HTTPS = "The partner portal's address is not an https address";

    // --- Login state.
    // The portal's base URL (the portalBaseUrl setting); https.
    std::string baseURL;
    std::string loginExtensionURL = "/api/external/partnerauthenticate";
    std::string loginSaveFileName = "login.dat";
    LoginRecord loginObject;
    LoginCallback loginCallback;
    // The credentials of the last login request sent, for the web sign-in and the desktop's pages. In
    // memory only.
    std::optional<PartnerCredentials> cachedCredentials;
    bool isLoggedIn = false;

    // Seconds that the login and logo requests may take (network time).
    float loginTimeoutSeconds = 30.0f;
    // Seconds of the clock after which a web sign-in that has not reported back delivers the login.
    float webSignInTimeoutSeconds = 30.0f;

    // --- Web state.
    std::string productExtensionURL = "/catalogue/";
    std::string shareExtensionURL = "/catalogue/share";
    // OnMinimize and OnClose: the link's.
    engine::ui::RectTransform* webViewRect = nullptr;
    PageCallback onWebviewOpened;
    engine::Weak<engine::MobileWebView> mobileWebView;
    DesktopWebViewAPI* desktopWebViewAPI = nullptr;

    // --- Login.
    void Login(const std::string& username, const std::string& password, LoginCallback callback);
    void OfflineLogin(LoginCallback callback) override;
    void Logout(LoginCallback callback) override;
    void SaveLogin();
    void LoadLogin();
    void DeleteLogin();
    void FinalizeLogin();

    // The credentials kept for the next launch; nothing when none are kept, an error when the keyring
    // cannot be asked.
    [[nodiscard]] engine::Result<std::optional<PartnerCredentials>> storedCredentials() const;
    // Whether a successful sign-in can be kept for the next launch (a keyring answers).
    [[nodiscard]] bool canRememberSignIn() const;

    // "Basic " + Base64 of the UTF-8 bytes of "username:password".
    [[nodiscard]] static std::string BasicAuthorization(const PartnerCredentials& credentials);

    // --- Web pages.
    // An empty productID opens the catalogue.
    void OpenProductView(const std::string& productID, PageCallback callback) override;
    void OpenProductWebView(const std::string& productID, PageCallback callback);
    void OpenShareWebView(PageCallback callback) override;
    void OpenWebView(std::string url, PageCallback callback);
    void CloseWebView();

    // The rest of the link.
    [[nodiscard]] bool available() const override { return true; }
    void setWebViewRect(engine::ui::RectTransform* rect) override;
    void CloseDesktopWebView() override;

    // A desktop page asked to close / to be minimised (DesktopWebViewAPI passes the messages on).
    void PageAskedToClose();
    void PageAskedToMinimize(bool minimize);

    // The web sign-in ended: delivered is false when the portal's pages could not be signed in (the login
    // itself stands; the pages may ask for the sign-in again).
    void WebSignInEnded(bool signedIn, const std::string& detail);

    // The run's web views and keyring; null when the run has none (a headless test without them).
    [[nodiscard]] engine::WebBackend* webBackend() const;
    [[nodiscard]] engine::CredentialStore* credentialStore() const;

    // Whether a login is sent to the portal now; offline the stored login record stands for it.
    [[nodiscard]] bool online() const;

private:
    void awake() override;
    void onDestroy() override;

    engine::HttpClient& http() const;
    [[nodiscard]] std::string loginFilePath() const;

    void onLoginAnswer(std::uint64_t run, const engine::HttpResponse& response,
                       const PartnerCredentials& sent);
    void requestLogo(std::uint64_t run);
    void onLogoAnswer(std::uint64_t run, const engine::HttpResponse& response);
    void startWebSignIn(std::uint64_t run);
    void mobileWebSignIn();
    engine::Routine WebSignInTimeout(std::uint64_t run);
    void endWebSignIn();
    void endMobileSignInView();
    void deliver(LoginRecord record);
    // Ends what an earlier login still has running; its answers are then ignored.
    std::uint64_t beginLoginRun();
    void forgetStoredLogin();
    void storeCredentials(const PartnerCredentials& credentials);

    engine::MobileWebView* createMobileWebView();
    void OnPageStarted(const std::string& url);
    void OnPageFinished(int statusCode, const std::string& url);
    void OnPageError(int code, const std::string& message);
    void OnMessage(const std::string& message);

    std::uint64_t mLoginRun = 0;
    engine::HttpRequestHandle mRequest;
    engine::RoutineHandle mSignInTimeout;
    engine::Weak<engine::MobileWebView> mSignInView;
    engine::ScopedConnection mSignInFinished;
    engine::ScopedConnection mSignInError;
    bool mSignInRunning = false;
    // The login delivered before this request, kept when the portal's answer is refused.
    LoginRecord mPreviousLogin;
    std::optional<PartnerCredentials> mPreviousCredentials;
    bool mPreviousLoggedIn = false;
};

} // namespace app
