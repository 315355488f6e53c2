// The offline bar: a dark pill that slides down from above the top edge to just under the header with a
// glyph, a short header and a line of information, and slides back up a few seconds later.
//
//   +--------------------------------------------------------------+
//   |        ( (x) You are offline.                    )           |  slides down, under the header
//   |        (     Limited product features available. )           |
//   |                                                              |
//   +--------------------------------------------------------------+

#include "app/content/UIOfflineBar.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIManager.h"
#include "app/startup/ConnectionChecker.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

namespace ui = engine::ui;

namespace {
constexpr float PILL = 64.0f;
constexpr float GAP = 96.0f; // from the top edge to the pill once it is down: under the screens' headers
} // namespace

void buildOfflineBar(MainScreens& s) {
    const UiKit& kit = s.kit;
    float width = std::min(kit.canvasSize.x - 2.0f * kit.margin, 480.0f);
    // Just above the top edge: moving down by its own height brings the pill in, GAP below the edge.
    ui::RectTransform* bar = UiKit::box(s.canvas, "OfflineBar", {0.5f, 1.0f}, {0, 0}, {width, PILL + GAP});
    bar->setPivot({0.5f, 0.0f});
    ui::RectTransform* pill = UiKit::box(&bar->node(), "Pill", {0.5f, 0.0f}, {0, 0}, {width, PILL});
    UiKit::paint(pill, look::SECONDARY, 16);
    ui::RectTransform* glyph = UiKit::box(&pill->node(), "Glyph", {0, 0.5f}, {20, 0}, {24, 24});
    auto* img = glyph->node().addComponent<ui::Image>();
    img->sprite = look::icon(look::Icon::Offline);
    img->color = look::ON_DARK;
    img->raycastTarget = false;
    float textWidth = width - 64 - 16;
    ui::Text* header = kit.text(&pill->node(), "Header", "", TextStyle::Label, {0, 0.5f}, {60, 10},
                                {textWidth, 22}, ui::TextAnchor::MiddleLeft, look::ON_DARK);
    header->fontWeight = ui::FontWeight::Bold;
    ui::Text* info = kit.text(&pill->node(), "Info", "", TextStyle::Caption, {0, 0.5f}, {60, -12},
                              {textWidth, 20}, ui::TextAnchor::MiddleLeft, look::ON_DARK_MUTED);

    auto* offline = bar->node().addComponent<UIOfflineBar>();
    offline->offlineBar = bar;
    offline->header = header;
    offline->infoText = info;
    offline->connectionUpdates = &ConnectionChecker::OnConnectionUpdate;
    offline->isOnline = [] { return ConnectionChecker::ConnectionStatus(); };
    offline->homeViewOpened = &s.hub->OnHomeViewOpened;
}

} // namespace app
