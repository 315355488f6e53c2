#pragma once

#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRenderer.h"

#include <memory>

namespace engine {
class Application;
class Renderer;
} // namespace engine

namespace engine::ui {

// An application's UI toolkit (app.ui(), added where the run is set up). It wires the toolkit into the
// frame loop: the input dispatch step feeds the event system from engine::Input, the layout step lays out
// every canvas, and the application's renderer draws them: overlays in an overlay pass, camera and world
// canvases in a camera pass of the camera that shows them (registered as soon as the application has a
// renderer).
class UISystem {
public:
    explicit UISystem(Application& app);

    [[nodiscard]] EventSystem& events() { return mEvents; }
    // This frame's pointers, wheel, text and editing keys from engine::Input.
    [[nodiscard]] static UIInputFrame readInput();
    // The overlay pass's order among the renderer's overlays.
    static constexpr int OVERLAY_ORDER = 100;

    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;
    ~UISystem();

private:
    void attachRenderer();

    Application* mApp;
    EventSystem mEvents;
    UIRenderer mRenderer;
    int mInputSystem = 0;
    int mLayoutSystem = 0;
    Renderer* mAttached = nullptr;
    int mPass = 0;
    int mCameraPass = 0;
};

} // namespace engine::ui
