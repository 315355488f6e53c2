#pragma once

#include "app/shared/UIScreen.h"
#include "app/shared/LoginObject.h"
#include "engine/ui/UIBehaviour.h"

#include <functional>
#include <string>

namespace engine {
class Node;
namespace ui {
class Button;
class InputField;
class Text;
} // namespace ui
} // namespace engine

namespace app {

// The partner login overlay: a user name and a password, signed in through SyncAPI. Idle it says "Sign in",
// while the request runs "Signing in" with the inputs locked, and on a failure "Invalid username or password"
// with the error note shown; any typing returns it to "Sign in". The password is emptied whenever the screen
// is initialised.
class UILoginScreen : public engine::ui::UIBehaviour<UILoginScreen, UIScreen> {
public:
    engine::ui::InputField* usernameInput = nullptr;
    engine::ui::InputField* passwordInput = nullptr;
    engine::ui::Text* statusText = nullptr;
    engine::Node* errorMessage = nullptr;
    bool isLoggingIn = false;
    bool isInit = false;

    // The error note's text: why the sign-in failed, as far as the user can act on it.
    engine::ui::Text* errorDetail = nullptr;
    // Shown while the request runs.
    engine::Node* progress = nullptr;
    // Shown when this device cannot keep the sign-in for the next start (no keyring).
    engine::Node* rememberNote = nullptr;
    engine::ui::Button* signInButton = nullptr;

    // What the hub does with a successful login (its LoggedIn), and closing the overlay (its
    // CloseLoginScreen).
    std::function<void(LoginRecord)> loggedIn;
    std::function<void()> closeLoginScreen;

    static constexpr const char* GENERIC_FAILURE =
        "Check the user name and the password, and that the device is online, then try again.";

    void Init() override;
    void OnInputChanged(const std::string& val);
    // The sign-in control.
    void Login();
    void OnLogin(const LoginRecord& obj);
    // The cancel control.
    void Cancel();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void setInputsInteractable(bool on);
    void showError(bool shown);
};

} // namespace app
