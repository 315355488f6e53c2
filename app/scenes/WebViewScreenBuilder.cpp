// The web view screen: the panel the portal's pages stand on. The page covers the whole of it; under the
// page, seen while it loads, a spinner and what is being opened.

#include "app/portal/UIWebView.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIManager.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

namespace ui = engine::ui;

void buildWebViewScreen(MainScreens& s) {
    const UiKit& kit = s.kit;
    ui::RectTransform* rt = UiKit::fill(s.canvas, "WebViewScreen");
    rt->node().addComponent<ui::CanvasGroup>();
    UiKit::paint(rt, look::STAGE);
    auto* screen = rt->node().addComponent<UIWebView>();
    kit.spinner(&rt->node(), "Loading", {0.5f, 0.5f}, {0, 24}, 48);
    kit.text(&rt->node(), "LoadingText", "Opening the partner portal", TextStyle::Label, {0.5f, 0.5f},
             {0, -32}, {320, 24}, ui::TextAnchor::MiddleCenter, look::MUTED);
    screen->loginScreenShown = [] {
        UIManager* hub = UIManager::Instance;
        return hub != nullptr && hub->isLoginScreenShown;
    };
    screen->maximizeCurrentScreen = [] {
        if (UIManager* hub = UIManager::Instance) {
            hub->MaximizeCurrentScreen();
        }
    };
    s.hub->webViewScreen = screen;
    rt->node().setActive(false);
}

} // namespace app
