#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <vector>

namespace engine {
class Node;
}

namespace app {

class SnapSlider;

// The spinner shown while the AR view searches for a surface. While it spins the viewer may not go idle and
// the idle switch is locked; it stops when the camera returns to the orbit view.
class LookingSpinner : public engine::Behaviour<LookingSpinner> {
public:
    std::vector<engine::Node*> rotatingObjects;
    float rotationSpeed = 40.0f;
    float speedDifference = 1.0f;
    engine::Node* loadingObject = nullptr;
    SnapSlider* idleModeSlider = nullptr;

    // A camera-mode notification, true for the orbit view, subscribed when first started; the camera
    // manager's OnCameraModeUpdate when unset.
    engine::Sink<bool>* cameraModeChanged = nullptr;
    // Sets whether the viewer may go idle; the input manager's idleAllowed when unset.
    std::function<void(bool)> setIdleAllowed;

    void StartSpinning();
    void StopSpinning();
    void OnCameraModeUpdate(bool orbitMode);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;
    void update() override;
    void allowIdle(bool allowed);

    bool mStarted = false;
    engine::ScopedConnection mConnection;
};

} // namespace app
