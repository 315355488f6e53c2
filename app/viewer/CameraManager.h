#pragma once

#include "app/viewer/CameraMode.h"
#include "app/viewer/IsolationObject.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Node;
namespace ui {
class Toggle;
}
} // namespace engine

namespace app {

class CameraOrbit;

// Switches the viewer between the orbit camera and the AR camera, tells everyone which one is active, and
// keeps the framing target the orbit camera flies to. The AR session is reached through the viewer's
// surroundings.
class CameraManager : public engine::Behaviour<CameraManager> {
public:
    engine::Event<CameraManager, CameraMode> OnCameraModeUpdate;

    engine::ui::Toggle* demoToggle = nullptr; // optional: on = orbit, off = AR
    engine::Camera* orbitCamera = nullptr;    // carries CameraOrbit
    engine::Camera* arCamera = nullptr;       // taken from the AR session at start
    CameraOrbit* orbitCam = nullptr;
    bool isInOrbitMode = true;
    // Null: the default framing (replaced by the model's root isolation object at the next mode switch).
    engine::Weak<IsolationObject> isolationTarget;

    // The stored instance, or the first one in the loaded scenes (then stored).
    static CameraManager* Instance();

    [[nodiscard]] engine::Camera* activeCamera() const { return isInOrbitMode ? orbitCamera : arCamera; }
    CameraOrbit* OrbitCam();
    [[nodiscard]] bool IsInOrbitMode() const { return isInOrbitMode; }
    // Whether the viewer shows the 3D orbit view: the camera manager's mode, and true without one (a plain
    // 3D view).
    [[nodiscard]] static bool OrbitViewShown();

    // A request for orbit without overwriteSpamCheck is ignored; every caller in the app passes true.
    void ToggleCameraSettings(CameraMode mode, bool overwriteSpamCheck);
    void SetIsolationToggle(IsolationObject* it);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void onModelChanged(engine::Node* model);

    engine::ScopedConnection mDemoToggle;
    engine::ScopedConnection mModelChanged;
};

} // namespace app
