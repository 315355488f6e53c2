/*
 * Carries a sign-in from the fields to the hub. Login locks the inputs and passes both texts to
 * SyncAPI; the answer returns through a callback to OnLogin, which hands a good record to the hub
 * or fills the error note, then unlocks. isLoggingIn is set from the one to the other and blocks a
 * second request.
 */
#include "app/portal/UILoginScreen.h"

#include "app/portal/SyncAPI.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace app {

void UILoginScreen::Init() {
    UIScreen::Init();
    engine::Log::info("Init login screen");
    if (statusText != nullptr) {
        statusText->text = "Sign in";
    }
    if (passwordInput != nullptr) {
        passwordInput->setText("");
    }
    showError(false);
    // Init can run again on the same screen, but the listeners are added in the first run only, so
    // the input references must be set before it.
    if (!isInit) {
        if (usernameInput != nullptr) {
            usernameInput->OnValueChanged.add(this, &UILoginScreen::OnInputChanged);
        }
        if (passwordInput != nullptr) {
            passwordInput->OnValueChanged.add(this, &UILoginScreen::OnInputChanged);
        }
        isInit = true;
    }
    if (rememberNote != nullptr) {
        SyncAPI* sync = SyncAPI::Instance();
        rememberNote->setActive(sync != nullptr && !sync->canRememberSignIn());
    }
    // Init leaves isLoggingIn alone, so a request still running keeps its indicator.
    if (progress != nullptr) {
        progress->setActive(isLoggingIn);
    }
}

void UILoginScreen::OnInputChanged(const std::string& val) {
    (void)val;
    if (statusText != nullptr) {
        statusText->text = "Sign in";
    }
    showError(false);
}

void UILoginScreen::Login() {
    if (isLoggingIn) {
        return;
    }
    SyncAPI* sync = SyncAPI::Instance();
    // Leaves before anything is locked, as no answer would come to unlock it.
    if (sync == nullptr) {
        return;
    }
    // Locked before the request goes out: even if the answer came within the Login call, OnLogin's
    // unlocking would be last.
    setInputsInteractable(false);
    isLoggingIn = true;
    if (statusText != nullptr) {
        statusText->text = "Signing in";
    }
    showError(false);
    if (progress != nullptr) {
        progress->setActive(true);
    }
    std::string user = usernameInput != nullptr ? usernameInput->text() : "";
    std::string password = passwordInput != nullptr ? passwordInput->text() : "";
    // The screen may be gone when the answer arrives; the answer is then dropped.
    engine::Weak<UILoginScreen> self(this);
    sync->Login(user, password, [self](const LoginRecord& obj) {
        if (UILoginScreen* screen = self.get()) {
            screen->OnLogin(obj);
        }
    });
}

void UILoginScreen::OnLogin(const LoginRecord& obj) {
    if (LoginObject::loggedIn(obj)) {
        if (loggedIn) {
            loggedIn(obj);
        }
        if (closeLoginScreen) {
            closeLoginScreen();
        }
    } else {
        engine::Log::info("Sign in failed");
        if (statusText != nullptr) {
            statusText->text = "Invalid username or password";
        }
        if (errorDetail != nullptr) {
            // The cause stays in the log, unless the user can do nothing about it: the portal's answer was
            // unusable, or the app is set up wrongly.
            const std::string message = obj != nullptr ? obj->apiResponse.message : "";
            // With position 0, rfind matches at the start only: a message that begins with either
            // constant and continues with details still counts.
            bool appSide =
                message.rfind(SyncAPI::REFUSED_RECORD, 0) == 0 || message.rfind(SyncAPI::NOT_HTTPS, 0) == 0;
            errorDetail->text = appSide ? message + "." : GENERIC_FAILURE;
        }
        showError(true);
    }
    // Runs after success too, so closeLoginScreen must not destroy this screen on the spot.
    setInputsInteractable(true);
    isLoggingIn = false;
    if (progress != nullptr) {
        progress->setActive(false);
    }
}

// Closes the overlay without stopping a running request, whose answer still reaches OnLogin while
// the screen exists.
void UILoginScreen::Cancel() {
    if (closeLoginScreen) {
        closeLoginScreen();
    }
}

void UILoginScreen::setInputsInteractable(bool on) {
    for (engine::ui::Selectable* s : {static_cast<engine::ui::Selectable*>(usernameInput),
                                      static_cast<engine::ui::Selectable*>(passwordInput),
                                      static_cast<engine::ui::Selectable*>(signInButton)}) {
        if (s != nullptr) {
            s->setInteractable(on);
        }
    }
}

void UILoginScreen::showError(bool shown) {
    if (errorMessage != nullptr) {
        errorMessage->setActive(shown);
    }
}

// A new control reference needs a line here, or a clone would keep pointing at the source's
// control.
void UILoginScreen::remapReferences(const engine::CloneMap& map) {
    UIScreen::remapReferences(map);
    map.remap(usernameInput);
    map.remap(passwordInput);
    map.remap(statusText);
    map.remap(errorMessage);
    map.remap(errorDetail);
    map.remap(progress);
    map.remap(rememberNote);
    map.remap(signInButton);
}

} // namespace app
