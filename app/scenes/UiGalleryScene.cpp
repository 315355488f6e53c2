// The UI gallery scene.
//
// Sections: look (colours and node helpers), controls (switches, toggles, slider, input field, buttons),
// scroll view and grid, spinners and progress, panels and screens, the director that plays the
// transitions, the pointing chart's made-up session, and buildUiGallery itself.

#include "app/scenes/UiGalleryScene.h"

#include "app/screens/ErrorScreen.h"
#include "app/screens/GenericUIScreen.h"
#include "app/shared/AnimationCurveManager.h"
#include "app/simulation/PointingPlot.h"
#include "app/simulation/PointingRecord.h"
#include "app/viewer/UIZoomLevel.h"
#include "app/widgets/CustomToggleTransition.h"
#include "app/widgets/EnlargeOnEnable.h"
#include "app/widgets/FlipSnapSlider.h"
#include "app/widgets/LookingSpinner.h"
#include "app/widgets/RotateSpinner.h"
#include "app/widgets/ScrollControll.h"
#include "app/widgets/SlidePanel.h"
#include "app/widgets/SlidePanelMinimizeable.h"
#include "app/widgets/SlidePanelScrollController.h"
#include "app/widgets/SnapSlider.h"
#include "app/widgets/TweenRoutines.h"
#include "app/widgets/iOSLoadingBarRotation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <cmath>
#include <fmt/format.h>
#include <string>

namespace app {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// --- Look -------------------------------------------------------------------------------------------

const Color BACKGROUND = engine::math::rgba8(24, 28, 33);
const Color PANEL = engine::math::rgba8(40, 46, 54);
const Color TRACK = engine::math::rgba8(70, 78, 90);
const Color ACCENT = engine::math::rgba8(47, 164, 231);
const Color WARM = engine::math::rgba8(240, 150, 60);
const Color TEXT = engine::math::rgba8(236, 239, 242);
const Color MUTED = engine::math::rgba8(150, 158, 170);

// A rectangle anchored at anchor (also its pivot) and offset by pos.
ui::RectTransform* box(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    // With both anchors on one point the size delta is the whole size of the rectangle. Callers
    // that later spread the anchors have to set the size delta again, because it then counts as an
    // addition to the stretched size.
    Node* n = Node::create(name, parent);
    auto* rt = n->addComponent<ui::RectTransform>();
    rt->setAnchors(anchor, anchor);
    rt->setPivot(anchor);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

// Adds the image that paints a rectangle and hands it back, so that a caller can turn off its
// raycastTarget or use it as a button's target graphic. The rounded sprite is sliced, which keeps
// the corners in shape at any size.
ui::Image* fill(ui::RectTransform* rt, Color color, bool rounded = true) {
    auto* img = rt->node().addComponent<ui::Image>();
    img->color = color;
    if (rounded) {
        img->sprite = ui::Sprite::roundedRect();
        img->type = ui::ImageType::Sliced;
    }
    return img;
}

// Every node made here is named "Label" whatever its text, so code that needs one later has to
// keep the returned pointer.
ui::Text* label(Node* parent, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize = 18,
                ui::FontWeight weight = ui::FontWeight::Regular,
                ui::TextAnchor align = ui::TextAnchor::MiddleLeft, Color color = TEXT) {
    auto* t = box(parent, "Label", anchor, pos, size)->node().addComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->fontWeight = weight;
    t->alignment = align;
    t->color = color;
    return t;
}

// The title is also the node's name. It takes the strip from 10 to 38 units below the top edge,
// with 16 units free at each side (388 wide on a card of 420), so content has to start lower than
// that.
ui::RectTransform* card(Node* parent, const std::string& title, Vec2 anchor, Vec2 pos, Vec2 size) {
    ui::RectTransform* rt = box(parent, title, anchor, pos, size);
    fill(rt, PANEL);
    label(&rt->node(), title, {0, 1}, {16, -10}, {size.x - 32, 28}, 17, ui::FontWeight::Bold,
          ui::TextAnchor::MiddleLeft, MUTED);
    return rt;
}

// --- Controls ---------------------------------------------------------------------------------------

// A two-state sliding switch with its label; a click on the label flips it too.
SnapSlider* makeSwitch(Node* parent, const std::string& text, Vec2 pos, bool on) {
    // pos is the top left corner of the track, not of the label. The label hangs to the left of
    // it, from 220 to 20 units before the track: at x = 236 it starts at 16, the margin of the
    // card.
    ui::RectTransform* rt = box(parent, text, {0, 1}, pos, {64, 32});
    fill(rt, TRACK);
    auto* slider = rt->node().addComponent<ui::Slider>();
    ui::RectTransform* fillRect = box(&rt->node(), "Fill", {0, 0.5f}, {0, 0}, {0, 32});
    // The anchors now span the height of the track, so the size delta goes back to zero; the 32
    // given to box() would otherwise be added to the stretched height and make the fill 64 tall.
    // The width is left to the slider.
    fillRect->setAnchors({0, 0}, {0, 1});
    fillRect->setSizeDelta({0, 0});
    fillRect->setPivot({0, 0.5f});
    fill(fillRect, ACCENT)->raycastTarget = false;
    // The knob travels inside the track: its area is inset by half a knob at both ends.
    ui::RectTransform* handleArea = box(&rt->node(), "HandleArea", {0.5f, 0.5f}, {0, 0}, {0, 0});
    handleArea->stretch(16, 0, 16, 0);
    ui::RectTransform* knob = box(&handleArea->node(), "Knob", {0, 0.5f}, {0, 0}, {28, 28});
    // The knob is placed by its centre. The handle area is 64 - 2 * 16 = 32 units wide, so the
    // centre runs from 16 to 48 on the track and the 28-unit knob stops 2 units short of either
    // end.
    knob->setPivot({0.5f, 0.5f});
    auto* knobImage = knob->node().addComponent<ui::Image>();
    knobImage->sprite = ui::Sprite::circle();
    knobImage->color = TEXT;
    knobImage->raycastTarget = false;
    slider->fillRect = fillRect;
    slider->handleRect = knob;
    auto* snap = rt->node().addComponent<SnapSlider>();
    snap->slider = slider;
    ui::Text* t = label(&rt->node(), text, {0, 0.5f}, {-220, 0}, {200, 32});
    // The image draws nothing, its colour being all zero; it is there to give the whole 200 by 32
    // label area a target for the pointer, not just the letters.
    t->node().addComponent<ui::Image>()->color = Color(0.0f);
    t->node().addComponent<FlipSnapSlider>();
    // The state is set last, once the slider and its fill and knob are connected, so that they can
    // take it up.
    snap->setIsOn(on);
    return snap;
}

// The background doubles as the target graphic, so the button's state colours act on it and not on
// the text. No click handler is attached here; that is up to the caller.
ui::Button* makeButton(Node* parent, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size, Color color) {
    ui::RectTransform* rt = box(parent, text, anchor, pos, size);
    ui::Image* img = fill(rt, color);
    auto* button = rt->node().addComponent<ui::Button>();
    button->targetGraphic = img;
    label(&rt->node(), text, {0.5f, 0.5f}, {0, 0}, size, 17, ui::FontWeight::Bold,
          ui::TextAnchor::MiddleCenter);
    return button;
}

// Two layers show the state: the grey track is always there, and the accent-coloured "On" child
// over it is what the toggle shows or hides. The text is added after that child so that it is
// drawn on top in both states. A null group leaves the toggle independent of others.
ui::Toggle* makeToggle(Node* parent, const std::string& text, Vec2 pos, ui::ToggleGroup* group) {
    ui::RectTransform* rt = box(parent, text, {0, 1}, pos, {120, 34});
    ui::Image* back = fill(rt, TRACK);
    auto* toggle = rt->node().addComponent<ui::Toggle>();
    toggle->targetGraphic = back;
    ui::RectTransform* on = box(&rt->node(), "On", {0.5f, 0.5f}, {0, 0}, {120, 34});
    fill(on, ACCENT)->raycastTarget = false;
    toggle->graphic = &on->node();
    label(&rt->node(), text, {0.5f, 0.5f}, {0, 0}, {120, 34}, 16, ui::FontWeight::Regular,
          ui::TextAnchor::MiddleCenter);
    toggle->setGroup(group);
    return toggle;
}

// The hint and the typed text share one rectangle and font size, so the text appears exactly where
// the hint stood. The hint is passed as a node and the text as a component.
ui::InputField* makeInput(Node* parent, Vec2 pos) {
    ui::RectTransform* rt = box(parent, "Search", {0, 1}, pos, {360, 40});
    fill(rt, TRACK);
    auto* field = rt->node().addComponent<ui::InputField>();
    ui::Text* hint = label(&rt->node(), "Search products", {0, 0.5f}, {14, 0}, {330, 40}, 17,
                           ui::FontWeight::Light, ui::TextAnchor::MiddleLeft, MUTED);
    ui::Text* text = label(&rt->node(), "", {0, 0.5f}, {14, 0}, {330, 40}, 17);
    field->placeholder = &hint->node();
    field->textComponent = text;
    return field;
}

// --- Scroll view and grid -----------------------------------------------------------------------------

ui::ScrollRect* makeGrid(Node* parent, Vec2 pos) {
    ui::RectTransform* view = box(parent, "ScrollView", {0, 1}, pos, {380, 300});
    fill(view, engine::math::rgba8(32, 37, 44), false);
    view->node().addComponent<ui::RectMask>();
    auto* scroll = view->node().addComponent<ui::ScrollRect>();
    view->node().addComponent<ScrollControll>();
    // The size given here is provisional; the real one is set below, when the grid's cell size and
    // spacing are known.
    ui::RectTransform* content = box(&view->node(), "Content", {0, 1}, {0, 0}, {600, 10});
    auto* grid = content->node().addComponent<ui::GridLayoutGroup>();
    grid->cellSize = {110, 80};
    grid->spacing = {10, 10};
    grid->padding = {10, 10, 10, 10};
    grid->constraint = ui::GridConstraint::FixedColumnCount;
    grid->constraintCount = 5;
    // Room for 5 columns and 6 rows, each cell counted with the gap after it: 10 + 5 * 120 = 610
    // wide and 10 + 6 * 90 = 550 high, the last gap serving as the far padding. The view is 380 by
    // 300, so there is something to scroll on both axes. The 6 belongs to the 30 cells below;
    // change them together.
    content->setSizeDelta({10 + 5 * 120, 10 + 6 * 90});
    for (int i = 0; i < 30; ++i) {
        // The 1 by 1 size and the zero position are only fillers, since the layout group places
        // the cells and gives them its cellSize.
        ui::RectTransform* cell = box(&content->node(), fmt::format("Cell{}", i), {0, 1}, {0, 0}, {1, 1});
        // The column sets the hue and the row the fading. Cell 29 is in column 4 and row 5: it
        // goes 4 / 5 = 0.8 of the way from accent to warm, then 5 * 0.12 = 0.6 of the way to the
        // panel colour. The division i / 5 must stay an integer one to give the row.
        float hue = static_cast<float>(i % 5) / 5.0f;
        Color c = engine::math::lerp(ACCENT, WARM, hue);
        c = engine::math::lerp(c, PANEL, static_cast<float>(i / 5) * 0.12f);
        // The cells let the pointer through to the image of the view behind them, which is the
        // part that scrolls.
        fill(cell, c)->raycastTarget = false;
        label(&cell->node(), fmt::format("Item {}", i + 1), {0.5f, 0.5f}, {0, 0}, {100, 30}, 16,
              ui::FontWeight::Bold, ui::TextAnchor::MiddleCenter);
    }
    scroll->content = content;

    // The scroll bar fades in while dragging and out two seconds after.
    ui::RectTransform* bar = box(&view->node(), "Scrollbar", {1, 1}, {-4, -8}, {6, 120});
    fill(bar, MUTED)->raycastTarget = false;
    // The animated "alpha" is that of this group, so the group has to be on the same node as the
    // animator.
    bar->node().addComponent<ui::CanvasGroup>();
    auto* anim = bar->node().addComponent<engine::Animator>();
    // The curves run from a time and value to a time and value: In takes alpha from 0 to 1 in 0.2
    // seconds, Out from 1 to 0 in 0.4. Out is entered from In, where alpha has ended at 1, so the
    // bar does not jump when it starts to fade.
    anim->states = {{"Hidden", {{{"", "alpha", engine::Curve::constant(0.0f)}}, false}},
                    {"In", {{{"", "alpha", engine::Curve::linear(0, 0, 0.2f, 1)}}, false}},
                    {"Out", {{{"", "alpha", engine::Curve::linear(0, 1, 0.4f, 0)}}, false}}};
    anim->transitions = {{"", "In", "In"}, {"In", "Out", "Out"}};
    auto* fader = view->node().addComponent<SlidePanelScrollController>();
    fader->anim = anim;
    fader->scrollbar = &bar->node();
    return scroll;
}

// --- Spinners and progress ------------------------------------------------------------------------------

void makeSpinners(Node* parent, SnapSlider* idleSwitch, LookingSpinner*& looking, ui::Image*& progress) {
    // looking and progress are results: the caller passes null pointers and gets back the two
    // parts that the director drives later. The four spinners sit side by side with their centres
    // 100 units apart, at x = 62, 162, 262 and 362.
    ui::RectTransform* ring = box(parent, "RotateSpinner", {0, 1}, {30, -60}, {64, 64});
    auto* ringImage = ring->node().addComponent<ui::Image>();
    ringImage->sprite = ui::Sprite::ring();
    ringImage->type = ui::ImageType::Filled;
    ringImage->setFillAmount(0.75f);
    ringImage->color = ACCENT;
    // A spinner has to turn about its middle, so the pivot moves from the top left corner to the
    // centre. The position is then given anew for that pivot: 30 + 32 = 62 and -60 - 32 = -92,
    // which leaves the ring where it was.
    ring->setPivot({0.5f, 0.5f});
    ring->setAnchoredPosition({62, -92});
    ring->node().addComponent<RotateSpinner>()->velocity = 120.0f;

    ui::RectTransform* bars = box(parent, "SteppedSpinner", {0, 1}, {0, 0}, {64, 64});
    bars->setPivot({0.5f, 0.5f});
    bars->setAnchoredPosition({162, -92});
    // Each arm is a full-size square turned about the common centre by 30 degrees more than the
    // one before, and carries its tick at the top; 12 * 30 = 360 closes the circle. The ticks fade
    // from alpha 1 to 1 - 11 / 13, about 0.15, because dividing by 13 and not 11 keeps the last
    // one visible.
    for (int i = 0; i < 12; ++i) {
        ui::RectTransform* arm = box(&bars->node(), "Arm", {0.5f, 0.5f}, {0, 0}, {64, 64});
        arm->transform().setLocalEulerAngles({0, 0, -30.0f * static_cast<float>(i)});
        ui::RectTransform* tick = box(&arm->node(), "Tick", {0.5f, 1.0f}, {0, 0}, {7, 20});
        tick->setPivot({0.5f, 1.0f});
        fill(tick, Color(TEXT.r, TEXT.g, TEXT.b, 1.0f - static_cast<float>(i) / 13.0f));
    }
    bars->node().addComponent<iOSLoadingBarRotation>();

    ui::RectTransform* circle = box(parent, "Progress", {0, 1}, {0, 0}, {64, 64});
    circle->setPivot({0.5f, 0.5f});
    circle->setAnchoredPosition({262, -92});
    auto* track = circle->node().addComponent<ui::Image>();
    track->sprite = ui::Sprite::ring();
    track->color = TRACK;
    // The arc is a child of the grey ring and has the same size, so it is drawn exactly over it
    // and the unfilled part shows the track.
    ui::RectTransform* arc = box(&circle->node(), "Fill", {0.5f, 0.5f}, {0, 0}, {64, 64});
    progress = arc->node().addComponent<ui::Image>();
    progress->sprite = ui::Sprite::ring();
    progress->type = ui::ImageType::Filled;
    progress->color = WARM;
    // This amount shows only until the director starts its loop, which then overwrites it
    // continually.
    progress->setFillAmount(0.4f);

    // The surface-search spinner: two counter-turning rings and a breathing dot; it locks the idle switch
    // while it runs.
    ui::RectTransform* searchNode = box(parent, "LookingSpinner", {0, 1}, {0, 0}, {64, 64});
    searchNode->setPivot({0.5f, 0.5f});
    searchNode->setAnchoredPosition({362, -92});
    looking = searchNode->node().addComponent<LookingSpinner>();
    // The filled amount of 0.6 leaves a gap in each ring, without which its turning could not be
    // seen. The larger ring comes first in rotatingObjects.
    for (int i = 0; i < 2; ++i) {
        float size = i == 0 ? 64.0f : 44.0f;
        ui::RectTransform* r = box(&searchNode->node(), "Ring", {0.5f, 0.5f}, {0, 0}, {size, size});
        auto* img = r->node().addComponent<ui::Image>();
        img->sprite = ui::Sprite::ring();
        img->type = ui::ImageType::Filled;
        img->setFillAmount(0.6f);
        img->color = i == 0 ? ACCENT : WARM;
        looking->rotatingObjects.push_back(&r->node());
    }
    ui::RectTransform* dot = box(&searchNode->node(), "Dot", {0.5f, 0.5f}, {0, 0}, {16, 16});
    auto* dotImage = dot->node().addComponent<ui::Image>();
    dotImage->sprite = ui::Sprite::circle();
    dotImage->color = TEXT;
    looking->loadingObject = &dot->node();
    looking->idleModeSlider = idleSwitch;
}

// --- The director -----------------------------------------------------------------------------------------

// Plays the transitions in a loop, so that a window or a series of screenshots shows them all: the card
// fades and scales in, the slide panel comes out and goes back, the block grows and shrinks, the zoom label
// counts, the progress circle fills.
class GalleryDirector : public engine::Behaviour<GalleryDirector> {
public:
    // buildUiGallery sets these pointers right after adding the component. play() uses the screen,
    // panel, block, progress and spinner without checking for null, so they must be in place
    // before the first frame.
    UIScreen* cardScreen = nullptr;
    SlidePanel* panel = nullptr;
    SlidePanelMinimizeable* block = nullptr;
    ui::Image* progress = nullptr;
    LookingSpinner* looking = nullptr;
    ErrorScreen* error = nullptr;
    // The zoom label is given the address of this signal, so the label must not outlive the
    // director while it is connected.
    engine::Signal<float> zoom;
    TweenRoutines tweens;

    engine::Routine play() {
        // One frame first, so that every widget has started (the spinner stops itself when it starts,
        // and components of a loaded scene start in scene order, not in the order they were added).
        co_await engine::NextFrame{};
        // The loop is started as a routine of its own and not awaited, so the circle goes on
        // filling while the steps below run at their own pace.
        startRoutine(tweens.LoopFloat(
            0.05f, 1.0f, 2.0f, [this](float v) { progress->setFillAmount(v); }, nullptr));
        looking->StartSpinning();
        cardScreen->Show(ScreenTransition::FadeAndScale, nullptr, 0.6f, false);
        float scale = 1.0f;
        // The loop has no exit. One round lasts 0.8 + 2.5 + 1.5 + 0.6 = 5.4 seconds, and each wait
        // is long enough for the block's 0.6-second change and the card's fades to finish before
        // they are reversed.
        for (;;) {
            co_await engine::Seconds{0.8f};
            panel->SetIsOut(true);
            block->ChangeSize(true, false);
            co_await engine::Seconds{2.5f};
            // The panel is told a definite state and is not flipped, so the loop stays in step
            // even if the visitor has used the panel button in between.
            panel->SetIsOut(false);
            block->ChangeSize(false, false);
            // The label is sent 1.25, 1.5, 1.75, 2.0 and 2.25. Only the last is above 2, so scale
            // drops to 0.75 and the next round sends 1.0. Steps of 0.25 are exact in a float,
            // which makes the comparison with 2 reliable.
            scale += 0.25f;
            zoom.raise(scale);
            co_await engine::Seconds{1.5f};
            cardScreen->Hide(ScreenTransition::Fade, nullptr, 0.4f);
            // The fade out takes 0.4 seconds; waiting 0.6 leaves the place empty for a moment
            // before the card comes back.
            co_await engine::Seconds{0.6f};
            cardScreen->Show(ScreenTransition::FadeAndScale, nullptr, 0.6f, false);
            if (scale > 2.0f) {
                scale = 0.75f;
            }
        }
    }

private:
    void start() override { startRoutine(play()); }
};

// --- The pointing chart ----------------------------------------------------------------------------------

// Feeds the pointing chart a made-up tracking session: the error wanders about a third of a degree and, on
// the largest rolls, leaves the beam for a moment; the ship rolls and pitches as in a heavy sea. The record
// starts full, so that the chart shows a whole window at once.
class GalleryPointingDemo : public engine::Behaviour<GalleryPointingDemo> {
public:
    // The chart is built with a pointer to this record, so this component has to live as long as
    // the chart.
    PointingRecord record;

    // Every value depends on t alone, in seconds, which may be negative. The history made in
    // start() and the live samples from update() therefore lie on the same curves.
    void add(double t) {
        const double tau = 2.0 * engine::math::PI;
        const double roll = 14.0 * std::sin(tau * t / 9.5);
        const double pitch = 6.0 * std::sin(tau * t / 6.3 + 1.0);
        // Zero until the roll passes 80 % of its 14 degrees, that is 11.2, then rising as a
        // square: 12.6 degrees gives (0.1 * 5)^2 = 0.25 and 14 gives 1. The clamp at zero has to
        // come before the squaring, or a level ship would get (-0.8 * 5)^2 = 16.
        const double gust = std::pow(std::max(0.0, std::abs(roll) / 14.0 - 0.8) * 5.0, 2.0);
        // Without a gust the error stays between 0.12 and 0.48. A full gust adds 0.8, so the error
        // is then at least 0.92, beyond 0.8, half of the beamwidth set on the chart in
        // buildUiGallery.
        const double error =
            0.3 + 0.12 * std::sin(tau * t / 2.1) + 0.06 * std::sin(tau * t / 0.7) + 0.8 * gust;
        record.add(t, static_cast<float>(error), static_cast<float>(roll), static_cast<float>(pitch));
    }

private:
    void start() override {
        // 1800 samples at 60 a second, from t = -30 up to just before 0, added in rising order of
        // time so that the live samples can follow on.
        for (int i = -60 * 30; i < 0; ++i) {
            add(static_cast<double>(i) / 60.0);
        }
    }
    // One sample a frame, so the spacing of live samples follows the frame rate, unlike the even
    // 1/60 second of the history.
    void update() override { add(engine::Time::time()); }
};

} // namespace

// --- The scene ------------------------------------------------------------------------------------------

void buildUiGallery(engine::Scene& scene) {
    // Components that draw nothing live on this root, away from the canvas: the curve manager now,
    // the pointing demo and the director further down.
    Node* services = scene.createRoot("Services");
    services->addComponent<AnimationCurveManager>();

    Node* canvasNode = scene.createRoot("GalleryCanvas");
    canvasNode->addComponent<ui::RectTransform>();
    canvasNode->addComponent<ui::Canvas>();
    auto* scaler = canvasNode->addComponent<ui::CanvasScaler>();
    // All positions below are in units of this 1280 by 720 canvas, mostly from its top left corner
    // with y negative downwards. The three columns span x from 32 to 452, 472 to 884 and 904 to
    // 1248, which leaves 32 free on the right as on the left.
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;

    // Siblings are drawn in the order they are made, so the background has to come first, and the
    // backdrop, slide panel and error screen last.
    ui::RectTransform* background = box(canvasNode, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0});
    background->stretch();
    fill(background, BACKGROUND, false);

    ui::Text* title = label(canvasNode, "UI gallery", {0, 1}, {32, -18}, {400, 44}, 30, ui::FontWeight::Bold);
    title->node().addComponent<EnlargeOnEnable>()->startScale = 0.8f;
    label(canvasNode, "Switches snap and flip · the list locks to one axis · panels slide", {0, 1}, {34, -58},
          {900, 24}, 16, ui::FontWeight::Light, ui::TextAnchor::MiddleLeft, MUTED);

    // Controls.
    ui::RectTransform* controls = card(canvasNode, "Controls", {0, 1}, {32, -100}, {420, 560});
    Node* c = &controls->node();
    makeSwitch(c, "Tracking", {236, -56}, true);
    makeSwitch(c, "Ship motion", {236, -100}, false);
    SnapSlider* idle = makeSwitch(c, "Idle mode", {236, -144}, true);
    auto* group = c->addComponent<ui::ToggleGroup>();
    // makeToggle has already put the toggle in the group, so switching it on here makes it the
    // group's current choice.
    makeToggle(c, "Light", {16, -196}, group)->setIsOn(true);
    makeToggle(c, "Medium", {146, -196}, group);
    makeToggle(c, "Heavy", {276, -196}, group);

    ui::RectTransform* sliderRect = box(c, "Slider", {0, 1}, {20, -258}, {296, 12});
    fill(sliderRect, TRACK);
    auto* slider = sliderRect->node().addComponent<ui::Slider>();
    // As in makeSwitch, the fill spans the height of the track and its width is left to the
    // slider. There is no inset handle area here, so the centre of the handle reaches the very
    // ends of the bar.
    ui::RectTransform* sliderFill = box(&sliderRect->node(), "Fill", {0, 0}, {0, 0}, {0, 0});
    sliderFill->setAnchors({0, 0}, {0, 1});
    sliderFill->setPivot({0, 0.5f});
    fill(sliderFill, ACCENT)->raycastTarget = false;
    ui::RectTransform* handle = box(&sliderRect->node(), "Handle", {0, 0.5f}, {0, 0}, {24, 24});
    handle->setPivot({0.5f, 0.5f});
    auto* handleImage = handle->node().addComponent<ui::Image>();
    handleImage->sprite = ui::Sprite::circle();
    handleImage->raycastTarget = false;
    slider->fillRect = sliderFill;
    slider->handleRect = handle;
    ui::Text* sliderValue = label(c, "Elevation 35°", {0, 1}, {330, -248}, {120, 32}, 15);
    // The slider's range of 0 to 1 stands for 0 to 90 degrees. The label is captured as a plain
    // pointer and must stay alive as long as the slider can report changes.
    slider->OnValueChanged.bind([sliderValue](float v) {
        sliderValue->text = fmt::format("Elevation {}°", engine::math::roundToInt(v * 90.0f));
    });
    // 0.39 * 90 = 35.1, which rounds to the 35° the label was created with.
    slider->setValue(0.39f);

    makeInput(c, {20, -296});

    // A toggle that swaps two icons.
    ui::Toggle* details = makeToggle(c, "Details", {20, -356}, nullptr);
    // Both texts occupy the same place; the transition shows one list of objects when the toggle
    // is on and the other when it is off, so they are not seen together.
    ui::Text* shown = label(c, "Details shown", {0, 1}, {160, -356}, {220, 34}, 16);
    ui::Text* hidden = label(c, "Details hidden", {0, 1}, {160, -356}, {220, 34}, 16, ui::FontWeight::Light,
                             ui::TextAnchor::MiddleLeft, MUTED);
    auto* swap = details->node().addComponent<CustomToggleTransition>();
    swap->toggledObjects = {&shown->node()};
    swap->unToggledObjects = {&hidden->node()};

    // The click handlers are bound near the end of the function, because the error screen and the
    // slide panel they act on do not exist yet.
    ui::Button* errorButton = makeButton(c, "Show error", {0, 1}, {20, -410}, {180, 44}, WARM);
    ui::Button* panelButton = makeButton(c, "Open panel", {0, 1}, {220, -410}, {180, 44}, ACCENT);

    // The minimisable block grows and shrinks between two heights.
    ui::RectTransform* blockRect = box(c, "Block", {0, 1}, {20, -470}, {380, 40});
    fill(blockRect, TRACK);
    auto* block = blockRect->node().addComponent<SlidePanelMinimizeable>();
    // The minimised size equals the height the block was made with. Its pivot is at the top, so it
    // grows downwards: from 470 to 544 units below the top of the card, which is 560 high.
    block->sizeMinimized = 40;
    block->sizeMaximized = 74;
    block->transitionTime = 0.6f;
    label(&blockRect->node(), "Minimisable block", {0, 1}, {14, 0}, {300, 40}, 16);

    // Scroll view with a grid.
    ui::RectTransform* listCard = card(canvasNode, "Grid in a scroll view", {0, 1}, {472, -100}, {412, 360});
    makeGrid(&listCard->node(), {16, -46});

    // Spinners and progress.
    ui::RectTransform* spinCard = card(canvasNode, "Spinners", {0, 1}, {472, -480}, {412, 180});
    LookingSpinner* looking = nullptr;
    ui::Image* progress = nullptr;
    makeSpinners(&spinCard->node(), idle, looking, progress);

    // A screen that fades and scales in: the gesture help card. A screen's home is its parent's pivot, so
    // it stands in a holder placed, by its middle, where the card belongs.
    ui::RectTransform* holder = box(canvasNode, "ScreenHolder", {0, 1}, {904, -100}, {344, 300});
    holder->setPivot({0.5f, 0.5f});
    // With the pivot in the middle the position is that of the centre: 904 + 344 / 2 = 1076 and
    // -100 - 300 / 2 = -250. The holder still starts at x = 904, in line with the zoom label and
    // chart below.
    holder->setAnchoredPosition({904 + 172, -100 - 150});
    ui::RectTransform* cardRect = box(&holder->node(), "Screen", {0.5f, 0.5f}, {0, 0}, {0, 0});
    cardRect->stretch();
    fill(cardRect, PANEL);
    // The group gives the card, its rows and their texts one common alpha to fade by.
    cardRect->node().addComponent<ui::CanvasGroup>();
    auto* cardScreen = cardRect->node().addComponent<GenericUIScreen>();
    label(&cardRect->node(), "A screen", {0, 1}, {16, -10}, {300, 28}, 17, ui::FontWeight::Bold,
          ui::TextAnchor::MiddleLeft, MUTED);
    label(&cardRect->node(), "fades and scales in", {0, 1}, {16, -44}, {312, 60}, 22, ui::FontWeight::Light,
          ui::TextAnchor::UpperLeft);
    const char* gestures[3][2] = {{"Rotate", "left click"}, {"Zoom", "scroll"}, {"Pan", "right click"}};
    // The rows are 40 high and 48 apart, starting at -120, -168 and -216; the last ends at -256,
    // inside the 300 units of the card.
    for (int i = 0; i < 3; ++i) {
        ui::RectTransform* row =
            box(&cardRect->node(), gestures[i][0], {0, 1}, {16, -120.0f - 48.0f * i}, {312, 40});
        fill(row, TRACK);
        label(&row->node(), gestures[i][0], {0, 0.5f}, {14, 0}, {120, 40}, 17, ui::FontWeight::Bold);
        label(&row->node(), gestures[i][1], {0, 0.5f}, {130, 0}, {170, 40}, 17);
    }

    // The zoom label.
    ui::RectTransform* zoomRect = box(canvasNode, "Zoom", {0, 1}, {904, -420}, {344, 60});
    fill(zoomRect, engine::math::rgba8(0, 0, 0, 160));
    auto* zoomGroup = zoomRect->node().addComponent<ui::CanvasGroup>();
    ui::Text* zoomText = label(&zoomRect->node(), "", {0.5f, 0.5f}, {0, 0}, {344, 60}, 28,
                               ui::FontWeight::Bold, ui::TextAnchor::MiddleCenter);
    // Switched off before the component is added, so that UIZoomLevel is not enabled while its
    // text, group and signal are still unset. It is switched on again at the end, when the
    // director's signal is connected.
    zoomRect->node().setActive(false);
    auto* zoomLabel = zoomRect->node().addComponent<UIZoomLevel>();
    zoomLabel->textField = zoomText;
    zoomLabel->group = zoomGroup;

    // The pointing chart of the tracking simulation, on a panel of its own.
    auto* pointing = services->addComponent<GalleryPointingDemo>();
    PointingPlot* chart = PointingPlot::build(*canvasNode, {344, 190}, {904, -500}, &pointing->record);
    chart->halfPowerBeamwidth = 1.6f;

    // The slide panel with its backdrop screen.
    ui::RectTransform* backdropRect = box(canvasNode, "Backdrop", {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdropRect->stretch();
    // The backdrop covers the whole canvas but lets clicks through, so the "Open panel" button can
    // still be reached to close the panel.
    fill(backdropRect, engine::math::rgba8(0, 0, 0, 110), false)->raycastTarget = false;
    backdropRect->node().addComponent<ui::CanvasGroup>();
    auto* backdrop = backdropRect->node().addComponent<GenericUIScreen>();
    ui::RectTransform* panelRect = box(canvasNode, "SlidePanel", {1, 0.5f}, {0, 0}, {360, 720});
    panelRect->setAnchors({1, 0}, {1, 1});
    // The anchors now follow the full height of the canvas, so the height delta must be 0; the 720
    // given to box() would be added to it.
    panelRect->setSizeDelta({360, 0});
    panelRect->setPivot({0.5f, 0.5f});
    fill(panelRect, engine::math::rgba8(52, 60, 70), false);
    label(&panelRect->node(), "Slide panel", {0, 1}, {24, -24}, {300, 36}, 24, ui::FontWeight::Bold);
    label(&panelRect->node(), "It slides out from the side, eased, while its backdrop fades in.", {0, 1},
          {24, -70}, {310, 80}, 17, ui::FontWeight::Light, ui::TextAnchor::UpperLeft);
    auto* panel = panelRect->node().addComponent<SlidePanel>();
    panel->background = backdrop;
    panel->speed = 2.5f;

    // The error screen, modal over everything.
    ui::RectTransform* errorRect = box(canvasNode, "Error", {0.5f, 0.5f}, {0, 0}, {460, 220});
    fill(errorRect, engine::math::rgba8(60, 36, 36));
    errorRect->node().addComponent<ui::CanvasGroup>();
    auto* error = errorRect->node().addComponent<ErrorScreen>();
    // Both texts start empty and are filled by SetErrorMessage each time an error is shown.
    error->headerText = label(&errorRect->node(), "", {0, 1}, {20, -16}, {420, 34}, 22, ui::FontWeight::Bold);
    error->messageText = label(&errorRect->node(), "", {0, 1}, {20, -60}, {420, 80}, 17,
                               ui::FontWeight::Regular, ui::TextAnchor::UpperLeft);
    ui::Button* dismiss = makeButton(&errorRect->node(), "Dismiss", {1, 0}, {-20, 20}, {140, 40}, WARM);
    // The button only reports the dismissal; hiding is done by the OnDismiss handler, so the way
    // the screen closes is set in one place.
    dismiss->OnClick.bind([error] { error->Dismiss(); });
    error->OnDismiss.add([error] { error->Hide(ScreenTransition::FadeAndScale, nullptr, 0.3f); });
    errorRect->node().setActive(false);

    // The message, then the header, are set before Show(), so the screen does not fade in with
    // empty or earlier text.
    errorButton->OnClick.bind([error] {
        error->SetErrorMessage("The model could not be downloaded. Check the connection and try again.",
                               "Download failed");
        error->Show(ScreenTransition::FadeAndScale, nullptr, 0.3f, false);
    });
    // Flips whatever state the panel is in now, which the director's loop may have changed since
    // the last click.
    panelButton->OnClick.bind([panel] { panel->SetIsOut(!panel->IsOut()); });

    auto* director = services->addComponent<GalleryDirector>();
    director->cardScreen = cardScreen;
    director->panel = panel;
    director->block = block;
    director->progress = progress;
    director->looking = looking;
    director->error = error;
    // The order matters: the label gets its signal first and only then becomes active.
    zoomLabel->scaleUpdates = &director->zoom;
    zoomRect->node().setActive(true);
    // Puts the panel, backdrop and card in their hidden states without a transition, after all
    // their references are set, so that none of them flashes up before the director first shows
    // it.
    panel->InstaHide();
    backdrop->InstantScreen(false, nullptr);
    cardScreen->InstantScreen(false, nullptr);
}

} // namespace app
