// The pop-up of the data events: modal, a card with the message and one button. Its start-up variant
// stands on the stage colour over the start-up display and its button tries the launch again; the regular
// variant dims the screen and its button leads home.
//
//   +--------------------------------------------------------------+
//   |            +------------------------------------+            |
//   |            | (!) Something went wrong           |            |
//   |            | An internet connection is needed   |            |
//   |            | on first login. Please connect ... |            |
//   |            |                       [ Try again ] |           |
//   |            +------------------------------------+            |
//   +--------------------------------------------------------------+

#include "app/content/UIPopupEvents.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIManager.h"
#include "app/startup/Main.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

using engine::Node;
namespace ui = engine::ui;

void buildPopup(MainScreens& s) {
    const UiKit& kit = s.kit;
    // The pop-up listens from the start, on a node that stays active; the pop-up itself comes and goes.
    ui::RectTransform* holder = UiKit::fill(s.canvas, "PopupEvents");
    auto* popup = holder->node().addComponent<UIPopupEvents>();
    ui::RectTransform* rt = UiKit::fill(&holder->node(), "Popup");
    rt->node().addComponent<ui::Modal>();
    popup->popupEvent = &rt->node();
    ui::RectTransform* startupBg = UiKit::fill(&rt->node(), "StartupBackground");
    UiKit::paint(startupBg, look::STAGE);
    ui::RectTransform* regularBg = UiKit::fill(&rt->node(), "RegularBackground");
    UiKit::paint(regularBg, look::SCRIM);
    popup->backgrounds = {&startupBg->node(), &regularBg->node()};

    float width = std::min(kit.canvasSize.x - 2.0f * kit.margin, 440.0f);
    UiKit::AlertCard alert = kit.alertCard(&rt->node(), width, 240, "Something went wrong");
    popup->popupMessage = alert.message;
    ui::RectTransform* card = alert.card;

    const char* labels[2] = {"Try again", "OK"};
    for (int i = 0; i < 2; ++i) {
        ui::RectTransform* parent = UiKit::fill(&card->node(), i == 0 ? "StartupButtons" : "RegularButtons");
        ui::Button* b = kit.primaryButton(&parent->node(), "Dismiss", labels[i], {1, 0}, {-24, 24}, 136);
        popup->buttonParents[static_cast<std::size_t>(i)] = &parent->node();
        popup->dismissPopupButtons.push_back(b);
    }
    engine::Application& application = s.canvas->scene()->application();
    popup->retryLaunch = [&application] {
        if (auto* main = application.scenes().findFirst<Main>()) {
            main->RetryCleanConnectionRequest();
        }
    };
    popup->showWelcomeScreen = [] {
        if (UIManager* hub = UIManager::Instance) {
            hub->ShowWelcomeScreen();
        }
    };
    rt->node().setActive(false);
}

} // namespace app
