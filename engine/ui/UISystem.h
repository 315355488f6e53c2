#pragma once

#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRenderer.h"

#include <memory>

namespace engine {
class Application;
class Renderer;
} // namespace engine

namespace engine::ui {

// Wires the toolkit into the frame loop: the input dispatch step feeds the event system from engine::Input,
// the layout step lays out every canvas, and the renderer draws them: overlays in an overlay pass, camera
// and world canvases in a camera pass of the camera that shows them (registered as soon as a renderer
// exists).
class UISystem {
public:
    // Idempotent per application.
    static UISystem& install(Application& app);
    static void uninstall();
    [[nodiscard]] static UISystem* current();

    [[nodiscard]] EventSystem& events() { return mEvents; }
    // This frame's pointers, wheel, text and editing keys from engine::Input.
    [[nodiscard]] static UIInputFrame readInput();
    // The overlay pass's order among the renderer's overlays.
    static constexpr int OVERLAY_ORDER = 100;

    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;
    ~UISystem();

private:
    explicit UISystem(Application& app);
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
