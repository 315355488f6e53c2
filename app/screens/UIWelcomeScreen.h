#pragma once

#include "app/shared/LoginObject.h"
#include "app/shared/UIScreen.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIBehaviour.h"

#include <functional>
#include <vector>

namespace engine {
class Node;
namespace ui {
class CanvasGroup;
class RectTransform;
} // namespace ui
} // namespace engine

namespace app {

// The home screen: it frames the 3D product carousel and carries the buttons that lead to the product
// list, the full catalogue, the share page, the login and the side menu, shown or hidden by the partner
// login state.
class UIWelcomeScreen : public engine::ui::UIBehaviour<UIWelcomeScreen, UIScreen> {
public:
    engine::ui::RectTransform* scalableRect = nullptr;
    engine::Node* shareButton = nullptr;
    engine::Node* loginButton = nullptr;
    engine::Node* sideMenuLoginButton = nullptr;
    engine::Node* logoutButton = nullptr;
    engine::Node* sideMenuLogoutButton = nullptr;
    // Buttons that lead to the portal's web pages; hidden when the app has no portal.
    std::vector<engine::Node*> webPageButtons;
    engine::ui::CanvasGroup* splashCanvas = nullptr;
    engine::Node* flipObject = nullptr;
    float timeShown = 2.0f;
    bool isInit = false;

    void Init() override;
    void OnLoggedIn(LoginRecord obj);

    // Buttons.
    void OpenSideMenu();
    void CloseSideMenu();
    void ToggleSideMenu();
    void MaximizeCurrentScreen();
    void ContinueToArView();
    void ContinueToFullCatalogue();
    void ShowProductViewModal();
    void ShowLogin();
    void Logout();
    void ShowSharePage();
    void OnClosingMimizedScreen();

    engine::Routine ScaleScreen(std::function<void()> onTransitionDone, float targetAnchorMaxX,
                                float transitionTime);
    engine::Routine WaitAndContinue();

    void remapReferences(const engine::CloneMap& map) override;

private:
    engine::ScopedConnection mLoggedIn;
};

} // namespace app
