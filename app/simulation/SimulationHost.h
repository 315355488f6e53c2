#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <functional>

namespace engine {
class Node;
}

namespace app {

// How the orbit camera frames a model in the 3D view.
struct OrbitFraming {
    float distance = 1.0f;
    engine::Vec3 center{0.0f};
};

// What the simulation components need from the product viewer (model manager, cameras, gestures, layout,
// product view), kept to a few notifications and calls so that the two sides meet in one place. The viewer
// raises the events and sets the calls; until it does, the defaults describe a plain 3D orbit view.
struct SimulationHost {
    // The user became idle / stopped being idle (gesture input).
    static inline engine::Event<> OnIdle;
    static inline engine::Event<> OnStopIdle;
    // A new product model was placed (model manager); the argument is its root node.
    static inline engine::Event<engine::Node*> OnModelChanged;
    // The camera mode changed; true for the 3D orbit view, false for AR.
    static inline engine::Event<bool> OnCameraModeUpdate;
    // The orbit camera has settled after a transition.
    static inline engine::Event<> OnStoppedLerping;

    // Whether the camera is in the 3D orbit view.
    static inline std::function<bool()> isOrbitMode;
    // Frames the orbit camera on a centre at a distance.
    static inline std::function<void(float distance, engine::Vec3 center)> setOrbit;
    // The antenna view of a model root (its isolation object's orbit distance and centre).
    static inline std::function<OrbitFraming(engine::Node& root)> antennaFraming;
    // Whether the phone layout is active.
    static inline std::function<bool()> mobileLayout;
    // Resets the pinch zoom scale to 1.
    static inline std::function<void()> resetZoomScale;
    // Asks the product view to switch to the 3D view through its AR switch; false when that switch is hidden.
    static inline std::function<bool()> switchToOrbitView;

    [[nodiscard]] static bool orbitMode() { return !isOrbitMode || isOrbitMode(); }
    [[nodiscard]] static bool phoneLayout() { return mobileLayout && mobileLayout(); }
    // Back to the defaults (tests).
    static void reset() {
        OnIdle.clear();
        OnStopIdle.clear();
        OnModelChanged.clear();
        OnCameraModeUpdate.clear();
        OnStoppedLerping.clear();
        isOrbitMode = nullptr;
        setOrbit = nullptr;
        antennaFraming = nullptr;
        mobileLayout = nullptr;
        resetZoomScale = nullptr;
        switchToOrbitView = nullptr;
    }
};

} // namespace app
