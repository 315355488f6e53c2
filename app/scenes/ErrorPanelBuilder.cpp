// The error panel: modal over everything, a card on a dimmed backdrop with the alert glyph and the header
// in the error colour, the message, and the button that dismisses it.
//
//   +--------------------------------------------------------------+
//   |            +------------------------------------+            |
//   |            | (!) PROBLEM OCCURRED               |            |
//   |            | The page could not be loaded (404) |            |
//   |            |                           [  OK  ] |            |
//   |            +------------------------------------+            |
//   +--------------------------------------------------------------+

#include "app/scenes/MainScreens.h"
#include "app/screens/ErrorScreen.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

namespace ui = engine::ui;

void buildErrorPanel(MainScreens& s) {
    const UiKit& kit = s.kit;
    ui::RectTransform* rt = UiKit::fill(s.canvas, "ErrorScreen");
    rt->node().addComponent<ui::CanvasGroup>();
    UiKit::paint(rt, look::SCRIM);
    rt->node().addComponent<ui::Modal>();
    auto* error = rt->node().addComponent<ErrorScreen>();

    float width = std::min(kit.canvasSize.x - 2.0f * kit.margin, 440.0f);
    UiKit::AlertCard alert = kit.alertCard(&rt->node(), width, 216, "");
    error->headerText = alert.header;
    error->messageText = alert.message;
    ui::RectTransform* card = alert.card;
    ui::Button* ok = kit.primaryButton(&card->node(), "Dismiss", "OK", {1, 0}, {-24, 24}, 112);
    ok->OnClick.bind([error] { error->Dismiss(); });
    s.errorScreen = error;
    rt->node().setActive(false);
}

} // namespace app
