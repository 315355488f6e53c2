#pragma once

#include "app/shared/BackgroundColor.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Application;
class Camera;
} // namespace engine

namespace app {

// What the product viewer and the simulation ask of the screens around them. The parts that know each
// answer sit above the viewer (the slide panel and the side menu, the navigation hub, the layout manager,
// the product view screen, the AR session), so the viewer asks through this one interface and each scene
// publishes its implementation in the application, in one place (app/scenes). Without one, the defaults
// below describe the viewer shown on its own: uncovered, on the product screen, in the tablet layout, with
// no AR session.
class ViewerSurroundings {
public:
    ViewerSurroundings() = default;
    ViewerSurroundings(const ViewerSurroundings&) = default;
    ViewerSurroundings& operator=(const ViewerSurroundings&) = default;
    virtual ~ViewerSurroundings() = default;

    // The gesture input's gate: the slide panel is out, the side menu is open, or the current screen is
    // not the product screen.
    [[nodiscard]] virtual bool viewerCovered() const { return false; }
    // The current screen is the product screen (the idle timer runs only there).
    [[nodiscard]] virtual bool productScreenShown() const { return true; }
    // The phone layout is active.
    [[nodiscard]] virtual bool mobileLayout() const { return false; }
    // The part of the screen the model may be framed in, clear of the screen's header, panels and hints:
    // normalised (x, y, width, height from the bottom left).
    [[nodiscard]] virtual engine::Vec4 safeArea() const { return {0.0f, 0.0f, 1.0f, 1.0f}; }

    // The product view's AR/3D switch turns on, which selects the 3D (orbit) view.
    virtual void selectOrbitView() {}
    // Asks the product view to switch to the 3D view through its AR switch; false when that switch is
    // hidden.
    virtual bool switchToOrbitView() { return false; }

    // The screens bring the product view up, as a tap on a product would (`--view SKU` opens one so).
    virtual void showProductView() {}

    // The AR session: started or stopped with the camera mode.
    virtual void toggleAR(bool on) { (void)on; }
    // Its camera; null when there is none.
    [[nodiscard]] virtual engine::Camera* arCamera() const { return nullptr; }

    // The 3D view's background as the product view last announced it, and its announcements; null when
    // nothing announces one (the colour then stays).
    [[nodiscard]] virtual BackgroundColor backgroundColor() const { return BackgroundColor::Grey; }
    [[nodiscard]] virtual engine::Sink<BackgroundColor>* backgroundColorChanges() { return nullptr; }
    // A component marker of the model went away: the product view switches component isolation off.
    virtual void componentViewOff() {}

    // The current screen starts to slide aside (true) or back (false); null without a navigation hub.
    [[nodiscard]] virtual engine::Sink<bool>* screenMinimizing() { return nullptr; }
    // How far it slides, as a share of the screen's width, and in how many seconds.
    [[nodiscard]] virtual float minimizedScreenShare() const { return 0.0f; }
    [[nodiscard]] virtual float screenSlideSeconds() const { return 0.5f; }
    // The share of the screen's width that a panel docked at the right edge covers now: it follows the
    // panel's slide, and is 0 where the panel covers the viewer instead (a phone).
    [[nodiscard]] virtual float dockedPanelShare() const { return 0.0f; }

    // The surroundings the application's scene published, or the defaults.
    static ViewerSurroundings& of(engine::Application& application);
};

} // namespace app
