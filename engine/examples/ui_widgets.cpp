// The UI toolkit in one page: a canvas scaled to the screen, a column laid out by a vertical group, a button
// whose clicks a label counts, a slider, and a grid of cells. The pointer is driven through engine::Input
// the way a window or a script drives it; the result is written as a screenshot.
//
//     example_ui_widgets [out.png]

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <string>

using namespace engine;
using namespace engine::ui;

namespace {

// Every UI node is a node with a RectTransform; graphics and controls are components on it.
RectTransform* rect(Node* parent, const char* name, Vec2 size) {
    auto* rt = Node::create(name, parent)->addComponent<RectTransform>();
    rt->setSizeDelta(size);
    return rt;
}

Text* text(Node* parent, const std::string& s, float size, FontWeight weight = FontWeight::Regular) {
    auto* t = rect(parent, "Text", {400, size * 1.4f})->node().addComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->fontWeight = weight;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

} // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "ui_widgets.png";
    auto context = HeadlessContext::create({960, 600});
    if (!context) {
        Log::error("example_ui_widgets: " + context.error());
        return 1;
    }
    Application app;
    Screen::setSize(960, 600);
    app.add<InputSystem>();
    Renderer& renderer = app.add<Renderer>(context.value().get());
    app.add<UISystem>();
    app.scenes().createScene("Example");

    // A canvas designed for 960 x 600 that scales with the screen.
    Node* canvas = Node::create("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    canvas->addComponent<CanvasScaler>()->referenceResolution = {960, 600};
    auto* background = rect(canvas, "Background", {0, 0});
    background->stretch();
    background->node().addComponent<ui::Image>()->color = math::rgba8(30, 34, 40);

    // A column: children are stacked from the top, centred, 16 units apart.
    auto* column = rect(canvas, "Column", {440, 560});
    auto* stack = column->node().addComponent<VerticalLayoutGroup>();
    stack->spacing = 16;
    stack->childAlignment = TextAnchor::UpperCenter;
    stack->childForceExpandHeight = false;

    text(&column->node(), "Toolkit example", 30, FontWeight::Bold);
    Text* counter = text(&column->node(), "Not clicked yet", 18, FontWeight::Light);

    // A button: an image that takes the pointer, a Button that turns press + release into a click.
    auto* buttonRect = rect(&column->node(), "Button", {200, 48});
    auto* buttonImage = buttonRect->node().addComponent<ui::Image>();
    buttonImage->sprite = Sprite::roundedRect();
    buttonImage->type = ImageType::Sliced;
    buttonImage->color = math::rgba8(47, 164, 231);
    auto* button = buttonRect->node().addComponent<Button>();
    button->targetGraphic = buttonImage;
    text(&buttonRect->node(), "Click me", 18, FontWeight::Bold)->rectTransform()->setSizeDelta({200, 48});
    int clicks = 0;
    button->OnClick.add([&] { counter->text = "Clicked " + std::to_string(++clicks) + " times"; });

    // A slider with a fill that follows its value.
    auto* track = rect(&column->node(), "Slider", {300, 10});
    track->node().addComponent<ui::Image>()->color = math::rgba8(70, 78, 90);
    auto* slider = track->node().addComponent<Slider>();
    // The slider moves the fill's right anchor; the fill spans the track's height.
    auto* fill = rect(&track->node(), "Fill", {0, 0});
    fill->setAnchors({0, 0}, {0, 1});
    fill->node().addComponent<ui::Image>()->color = math::rgba8(240, 150, 60);
    slider->fillRect = fill;
    Text* value = text(&column->node(), "", 16);
    slider->OnValueChanged.add(
        [&](float v) { value->text = "Slider at " + std::to_string(int(v * 100)) + " %"; });

    // A grid: fixed cells, four per row, the rows as many as needed.
    auto* gridRect = rect(&column->node(), "Grid", {440, 200});
    auto* grid = gridRect->node().addComponent<GridLayoutGroup>();
    grid->cellSize = {100, 60};
    grid->spacing = {10, 10};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 4;
    for (int i = 0; i < 8; ++i) {
        auto* cell = rect(&gridRect->node(), "Cell", {1, 1})->node().addComponent<ui::Image>();
        cell->color = math::lerp(math::rgba8(47, 164, 231), math::rgba8(240, 150, 60), i / 7.0f);
    }

    // One frame lays everything out; then the mouse clicks the button twice and drags the slider.
    app.runFrame();
    auto centreOf = [](RectTransform* r) { return Vec2(r->transform().position()); };
    for (int i = 0; i < 2; ++i) {
        Input::mouseMove(centreOf(buttonRect));
        Input::mouseButton(mouse::PRIMARY, true);
        app.runFrame();
        Input::mouseButton(mouse::PRIMARY, false);
        app.runFrame();
    }
    Vec2 start = centreOf(track) - Vec2(150, 0);
    Input::mouseMove(start);
    Input::mouseButton(mouse::PRIMARY, true);
    app.runFrame();
    Input::mouseMove(start + Vec2(220, 0));
    app.runFrame();
    Input::mouseButton(mouse::PRIMARY, false);
    app.runFrames(2);

    bool ok = renderer.screenshot(out);
    Log::info(counter->text + "; " + value->text + "; screenshot " + (ok ? out : "failed"));
    return ok && clicks == 2 ? 0 : 1;
}
