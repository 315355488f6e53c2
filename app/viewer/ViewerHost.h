#pragma once

// What the viewer asks of the parts of the app that sit around it: the screens and panels that may cover it,
// the phone layout, the product view's AR/3D switch, the AR session and the built-in resources. Each query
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

// A built-in resource load that completes in a later frame.
struct ResourceRequest {
    bool isDone = false;
    // The loaded node template; null when the resource is missing or not a node template.
    const engine::Node* asset = nullptr;
};

struct ViewerHost {
    // Covers of the viewer, read by the gesture input's gate.
    static inline std::function<bool()> slidePanelOut;   // the slide panel is out
    static inline std::function<bool()> sideMenuOpen;    // the side menu is open
    static inline std::function<bool()> isProductScreen; // the current screen is the product screen

    // The phone layout is active.
    static inline std::function<bool()> mobileLayout;

    // The product view's AR/3D switch turned on, which selects the 3D (orbit) view.
    static inline std::function<void()> selectOrbitView;

    // The AR session: started or stopped with the camera mode; its camera (null when there is none).
    static inline std::function<void(bool on)> toggleAR;
    static inline std::function<engine::Camera*()> arCamera;

    // Loads a built-in resource by path ("Models/Satellites/<name>").
    static inline std::function<std::shared_ptr<ResourceRequest>(const std::string& path)> loadResourceAsync;
    // Frees loaded built-in assets that nothing references any more.
    static inline std::function<void()> unloadUnusedAssets;

    [[nodiscard]] static bool viewerCovered() {
        return (slidePanelOut && slidePanelOut()) || (sideMenuOpen && sideMenuOpen()) ||
               (isProductScreen && !isProductScreen());
    }
    [[nodiscard]] static bool productScreenShown() { return !isProductScreen || isProductScreen(); }
    [[nodiscard]] static bool phoneLayout() { return mobileLayout && mobileLayout(); }

    // Back to the defaults (tests).
    static void reset() {
        slidePanelOut = nullptr;
        sideMenuOpen = nullptr;
        isProductScreen = nullptr;
        mobileLayout = nullptr;
        selectOrbitView = nullptr;
        toggleAR = nullptr;
        arCamera = nullptr;
        loadResourceAsync = nullptr;
        unloadUnusedAssets = nullptr;
    }
};

} // namespace app
