// The dialog of the side menu's entry for deleting the downloaded models: over every screen, the dimmed
// backdrop (a tap on it closes the dialog) and a card with the question, and the buttons at its lower
// right. While the cache empties, a spinner stands in for the confirm button's label.
//
//   +--------------------------------------------------------------+
//   |            +------------------------------------+            |
//   |            | (!) Delete downloaded models       |            |
//   |            | Do you really want to delete all   |            |
//   |            | downloaded 3D models (45.6 MB) ... |            |
//   |            |               [ Cancel ] [ Delete ] |           |
//   |            +------------------------------------+            |
//   +--------------------------------------------------------------+

#include "app/browsing/UIDeleteContentCanvas.h"
#include "app/content/UILoading.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIDeleteDownloadedContent.h"
#include "app/screens/UISideMenu.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

using engine::Node;
namespace ui = engine::ui;

namespace {

constexpr float CARD_HEIGHT = 240.0f;
constexpr float CARD_WIDTH = 460.0f;

float cardWidth(const UiKit& kit) {
    return std::min(kit.canvasSize.x - 2.0f * kit.margin, CARD_WIDTH);
}

} // namespace

void buildDeleteContentDialog(MainScreens& s) {
    const UiKit& kit = s.kit;
    ui::RectTransform* rt = UiKit::fill(s.canvas, "DeleteContent");
    rt->node().addComponent<ui::Modal>();
    ui::RectTransform* bg = UiKit::fill(&rt->node(), "Background");
    auto* background = bg->node().addComponent<ui::Button>();
    background->targetGraphic = UiKit::paint(bg, look::SCRIM);

    float width = cardWidth(kit);
    UiKit::AlertCard alert = kit.alertCard(&rt->node(), width, CARD_HEIGHT, "Delete downloaded models");
    ui::RectTransform* card = alert.card;
    ui::Button* confirm = kit.primaryButton(&card->node(), "Delete", "Delete", {1, 0}, {-24, 24}, 136);
    ui::Button* cancel =
        kit.secondaryButton(&card->node(), "Cancel", "Cancel", {1, 0}, {-24 - 136 - 8, 24}, 120);
    UILoading* wheel = kit.spinner(&confirm->node(), "Spinner", {0.5f, 0.5f}, {0, 0}, 28);
    wheel->StopLoading();

    auto* dialog = rt->node().addComponent<UIDeleteContentCanvas>();
    dialog->uISideMenu = s.sideMenu;
    dialog->carouselPicker = s.picker;
    dialog->infoText = alert.message;
    dialog->buttonText = confirm->node().find("Label")->getComponent<ui::Text>();
    dialog->confirmButton = confirm;
    dialog->loadingWheel = wheel->loadingObject;
    dialog->wheel = wheel;
    dialog->backgroundButton = background;
    confirm->OnClick.bind([dialog] { dialog->DeleteCachedData(); });
    cancel->OnClick.bind([dialog] {
        if (!dialog->deleting()) {
            dialog->Cancel();
        }
    });

    // The card keeps to the canvas's width; the message fills what the header and the buttons leave.
    ui::Text* message = alert.message;
    ui::Text* header = alert.header;
    UiKit::onLayout(&card->node(), [card, message, header](const UiKit& k) {
        float w = cardWidth(k);
        UiKit::setBox(card, card->anchoredPosition(), {w, CARD_HEIGHT});
        header->node().getComponent<ui::RectTransform>()->setSizeDelta({w - 84, 40});
        message->node().getComponent<ui::RectTransform>()->setSizeDelta({w - 48, CARD_HEIGHT - 72 - 88});
    });

    if (s.sideMenu != nullptr) {
        if (auto* entry = s.sideMenu->node().getComponentInChildren<UIDeleteDownloadedContent>(true)) {
            entry->infoBox = &rt->node();
            entry->parentRect = rt;
        }
    }
    rt->node().setActive(false);
}

} // namespace app
