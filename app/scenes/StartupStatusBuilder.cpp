// The start-up status display: over everything while the catalogue syncs, on the stage colour, the app's
// mark and name, the phase of the sync and a thin bar: sweeping while the server is asked, filling while
// the pictures download.
//
//   +--------------------------------------------------------------+
//   |                             (o)                              |
//   |                          Showcase                            |
//   |              Downloading images... 42 %                      |
//   |                     [=========-------]                       |
//   +--------------------------------------------------------------+

#include "app/content/UIDataDownloader.h"
#include "app/scenes/MainScreens.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

using engine::Node;
namespace ui = engine::ui;

namespace {

constexpr float BAR_WIDTH = 240.0f;

// A segment that sweeps along its track: the bar of a wait without a percentage.
class BarSweep : public engine::Behaviour<BarSweep> {
public:
    float period = 1.4f;
    float trackWidth = BAR_WIDTH;

private:
    void update() override {
        mTime += engine::Time::deltaTime();
        float t = engine::math::repeat(mTime, period) / period;
        float eased = t * t * (3.0f - 2.0f * t);
        if (auto* rt = getComponent<ui::RectTransform>()) {
            float w = rt->sizeDelta().x;
            rt->setAnchoredPosition({-w + eased * (trackWidth + w), 0});
        }
    }
    float mTime = 0.0f;
};

ui::RectTransform* track(Node* parent, const char* name, float y) {
    ui::RectTransform* rt = UiKit::box(parent, name, {0.5f, 0.5f}, {0, y}, {BAR_WIDTH, 4});
    UiKit::paint(rt, look::SECONDARY * engine::Color(1, 1, 1, 0.12f), 2);
    return rt;
}

} // namespace

void buildStartupStatus(MainScreens& s) {
    const UiKit& kit = s.kit;
    ui::RectTransform* rt = UiKit::fill(s.canvas, "StartupStatus");
    auto* display = rt->node().addComponent<UIDataDownloader>();
    ui::RectTransform* background = UiKit::fill(&rt->node(), "StartupBackground");
    UiKit::paint(background, look::STAGE); // it also keeps taps off what lies behind
    display->startupBackground = &background->node();
    Node* bg = &background->node();

    ui::RectTransform* mark = UiKit::box(bg, "Mark", {0.5f, 0.5f}, {0, 88}, {72, 72});
    auto* markImage = mark->node().addComponent<ui::Image>();
    markImage->sprite = look::appMark();
    markImage->raycastTarget = false;
    kit.text(bg, "Title", "Showcase", TextStyle::Title, {0.5f, 0.5f}, {0, 24}, {320, 48},
             ui::TextAnchor::MiddleCenter);
    display->startupStatusText =
        kit.text(bg, "Status", UIDataDownloader::CHECKING, TextStyle::Body, {0.5f, 0.5f}, {0, -24},
                 {kit.canvasSize.x - 64, 28}, ui::TextAnchor::MiddleCenter, look::MUTED);

    // The sweep, while the server is asked.
    ui::RectTransform* sweepTrack = track(bg, "LoadingBar", -64);
    sweepTrack->node().addComponent<ui::RectMask>();
    ui::RectTransform* sweep = UiKit::box(&sweepTrack->node(), "Sweep", {0, 0.5f}, {0, 0}, {72, 4});
    UiKit::paint(sweep, look::PRIMARY, 2);
    sweep->node().addComponent<BarSweep>();
    display->startupLoadingbar = &sweepTrack->node();

    // The pictures' share, once they download.
    ui::RectTransform* progressTrack = track(bg, "Progress", -64);
    ui::RectTransform* fillRect = UiKit::fill(&progressTrack->node(), "Fill");
    auto* fill = fillRect->node().addComponent<ui::Image>();
    fill->color = look::PRIMARY;
    fill->type = ui::ImageType::Filled;
    fill->fillMethod = ui::FillMethod::Horizontal;
    fill->fillOrigin = ui::FillOrigin::Left;
    fill->setFillAmount(0.0f);
    display->startupProgress = fill;
    progressTrack->node().setActive(false);
}

} // namespace app
