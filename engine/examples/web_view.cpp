// A web page inside the app window: the engine's UI draws a header bar; below it a WebKitGTK page covers
// a UI rectangle and follows it. The page's "minimize" message (or the M key) slides the rectangle aside
// and back, re-fitting the page at every step; its "close" message (or Escape) ends the program. What the
// page reports is shown in the header.
//
//     example_web_view [URL [CA_FILE]]
//
// The portal is URL's origin: only its pages' messages count. CA_FILE trusts a local server's certificate
// (the demo catalogue's). The messages are navigations to "example://minimize" and "example://close".

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/desktop/SdlInput.h"
#include "engine/desktop/SdlWebHost.h"
#include "engine/desktop/SdlWindow.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/web/MobileWebView.h"
#include "engine/web/WebKitGtkModule.h"

#include <algorithm>
#include <string>

using namespace engine;
using namespace engine::ui;

namespace {

// Shown when no address is given: what to pass.
constexpr const char* WELCOME =
    "data:text/html,<body style='font:18px sans-serif;margin:2em'><h1>Web view</h1>"
    "<p>Run <code>example_web_view https://portal.example/catalogue/</code> to show a page of your own.</p>"
    "<p>A page of that origin sends <code>example://minimize</code> or "
    "<code>example://close</code>.</p></body>";

constexpr float HEADER = 56.0f;
constexpr float SLIDE_SECONDS = 0.25f;
constexpr float MINIMISED_FRACTION = 0.7f;

// Slides the page's rectangle to the right and back, like the app's minimised screens.
class Slider : public Behaviour<Slider> {
public:
    RectTransform* area = nullptr;
    MobileWebView* view = nullptr;
    bool minimised = false;

    void toggle() {
        if (running) {
            return; // a second request during the slide changes nothing
        }
        minimised = !minimised;
        running = true;
        t = 0.0f;
    }

private:
    void update() override {
        if (Input::getKeyDown(Key::M)) {
            toggle();
        }
        if (!running) {
            return;
        }
        t = std::min(1.0f, t + Time::deltaTime() / SLIDE_SECONDS);
        float s = t * t * (3.0f - 2.0f * t);
        float width = area->parentRect() != nullptr ? area->parentRect()->size().x : 0.0f;
        float from = minimised ? 0.0f : MINIMISED_FRACTION * width;
        float to = minimised ? MINIMISED_FRACTION * width : 0.0f;
        area->setAnchoredPosition({from + (to - from) * s, -HEADER / 2.0f});
        view->refit();
        running = t < 1.0f;
    }

    bool running = false;
    float t = 0.0f;
};

RectTransform* rect(Node* parent, const char* name) {
    return Node::create(name, parent)->addComponent<RectTransform>();
}

Text* label(Node* parent, const std::string& s, float size, Vec2 offset) {
    auto* r = rect(parent, "Label");
    r->stretch(offset.x, offset.y, 16.0f, 0.0f);
    auto* t = r->node().addComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleLeft;
    return t;
}

} // namespace

int main(int argc, char** argv) {
    std::string url = argc > 1 ? argv[1] : WELCOME;

    AppOptions options;
    options.mode = RunMode::Windowed;
    Application app(options);
    app.scenes().createScene("WebView");
    auto window = SdlWindow::create({"Web view", 1024, 700});
    if (!window) {
        Log::error("example_web_view: " + window.error());
        return 1;
    }
    SdlWindow* sdl = window->get();
    app.setBackend(std::move(*window));
    app.add<Renderer>(sdl);
    app.add<SdlInput>(SdlInput::Feed::WatchQueue);
    app.add<InputSystem>();
    app.add<UISystem>();

    // The web views stand over this window; the UI system was added first, so the views follow
    // rectangles that this frame's layout has placed.
    SdlWebHost host(sdl->native());
    WebSettings settings;
    settings.messageScheme = "example";
    settings.portalUrl = url;
    settings.caFile = argc > 2 ? argv[2] : "";
    auto backend = WebKitGtkModule::createBackend(settings, &host);
    if (!backend) {
        Log::error("example_web_view: " + backend.error());
        return 1;
    }
    (*backend)->attach(app);

    Node* canvas = Node::create("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    auto* background = rect(canvas, "Background");
    background->stretch();
    background->node().addComponent<ui::Image>()->color = math::rgba8(24, 28, 34);

    auto* header = rect(canvas, "Header");
    header->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    header->setPivot({0.5f, 1.0f});
    header->setSizeDelta({0.0f, HEADER});
    header->node().addComponent<ui::Image>()->color = math::rgba8(40, 90, 160);
    label(&header->node(), "Web view   M: minimise   Esc: quit", 18.0f, {16.0f, 0.0f});
    Text* status = label(&header->node(), "", 14.0f, {420.0f, 0.0f});

    // The page's rectangle: everything below the header.
    auto* area = rect(canvas, "WebViewRect");
    area->stretch(0.0f, 0.0f, 0.0f, HEADER);

    auto* view = area->node().addComponent<MobileWebView>(**backend);
    auto* slider = area->node().addComponent<Slider>();
    slider->area = area;
    slider->view = view;
    view->followRect(area);
    view->setShowSpinnerWhileLoading(true);
    view->setZoomEnabled(true);
    view->pageStarted.add([&](const std::string& u) {
        status->text = "loading " + u.substr(0, 60);
        bool document = u.ends_with(".pdf") || u.ends_with(".docx") || u.ends_with(".png");
        if (document) {
            view->showToolbar(ToolbarPosition::Top, WebAnimation::Animated);
        } else {
            view->hideToolbar(WebAnimation::Animated);
        }
    });
    view->pageFinished.add([&](int code, const std::string& u) {
        status->text = std::to_string(code) + "  " + u.substr(0, 60);
    });
    view->pageErrorReceived.add([&](int code, const std::string& message) {
        status->text = "error " + std::to_string(code) + ": " + message;
    });
    view->messageReceived.add([&](const std::string& message) {
        if (message == "close") {
            app.quit();
        } else if (message == "minimize") {
            slider->toggle();
        }
    });
    view->shouldClose = [&] {
        app.quit();
        return true;
    };
    view->load(url);
    view->show(WebViewTransition{.fade = true, .duration = 0.4f});

    app.addSystem(FrameStep::PlatformCallbacks, [&] {
        if (Input::getKeyDown(Key::Escape)) {
            app.quit();
        }
    });
    const int code = app.run();
    Node::destroy(&area->node());
    app.runFrame(); // the page goes with its node before the backend does
    return code;
}
