#pragma once

// What the viewer asks of the parts of the app that sit around it: the side menu and the screens that may
// cover it, the phone layout, the product view's AR/3D switch and the AR session. Each query
// answers "the viewer is shown and not covered" (and each call does nothing) until the part that owns it
// sets it, so the viewer works on its own in a plain 3D view.

#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Camera;
class Node;
} // namespace engine

namespace app {

struct ViewerHost {
    // Covers of the viewer, read by the gesture input's gate.
    static inline std::function<bool()> sideMenuOpen;    // the side menu is open
    static inline std::function<bool()> isProductScreen; // the current screen is the product screen

    // The phone layout is active.
    static inline std::function<bool()> mobileLayout;

    // The product view's AR/3D switch turned on, which selects the 3D (orbit) view.
    static inline std::function<void()> selectOrbitView;

    // The AR session: started or stopped with the camera mode; its camera (null when there is none).
    static inline std::function<void(bool on)> toggleAR;
    static inline std::function<engine::Camera*()> arCamera;

    [[nodiscard]] static bool viewerCovered() {
        return (sideMenuOpen && sideMenuOpen()) || (isProductScreen && !isProductScreen());
    }
    [[nodiscard]] static bool productScreenShown() { return !isProductScreen || isProductScreen(); }
    [[nodiscard]] static bool phoneLayout() { return mobileLayout && mobileLayout(); }

    // Back to the defaults (tests).
    static void reset() {
        sideMenuOpen = nullptr;
        isProductScreen = nullptr;
        mobileLayout = nullptr;
        selectOrbitView = nullptr;
        toggleAR = nullptr;
        arCamera = nullptr;
    }
};

} // namespace app
