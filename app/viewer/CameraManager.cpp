/*
 * Holds the viewer's camera mode and the object to be framed, and passes both on to the orbit
 * camera. start() enters orbit mode once and then follows model changes; later switches come from
 * the demo toggle or other callers of ToggleCameraSettings. The framing target is held weakly, so
 * it is checked or looked up again before use.
 */
#include "app/viewer/CameraManager.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Published.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Toggle.h"

namespace app {

CameraManager* CameraManager::Instance() {
    return engine::Published<CameraManager>{}.findOrLookUp();
}

bool CameraManager::OrbitViewShown() {
    auto* cameras = Instance();
    return cameras == nullptr || cameras->IsInOrbitMode();
}

CameraOrbit* CameraManager::OrbitCam() {
    // Looked up on first use and then kept, so callers may ask before start() has run.
    if (orbitCam == nullptr && orbitCamera != nullptr) {
        orbitCam = orbitCamera->getComponent<CameraOrbit>();
    }
    return orbitCam;
}

void CameraManager::awake() {
    if (demoToggle != nullptr) {
        mDemoToggle = demoToggle->OnValueChanged.connect(
            [this](bool on) { ToggleCameraSettings(on ? CameraMode::orbit : CameraMode::ar, true); });
    }
}

void CameraManager::start() {
    arCamera = ViewerSurroundings::of(app()).arCamera();
    // Only the lack of both cameras stops the setup, before any mode is announced or model changes
    // are followed. Lacking just the orbit camera is accepted here, and the calls on it are
    // skipped later.
    if (arCamera == nullptr && orbitCamera == nullptr) {
        engine::Log::error("CameraManager: Specify both AR and Orbit cameras, please!");
        return;
    }
    orbitCam = orbitCamera != nullptr ? orbitCamera->getComponent<CameraOrbit>() : nullptr;
    if (arCamera == nullptr) {
        engine::Log::warning("ArCamera not set, only 3D mode will work");
    }
    ToggleCameraSettings(CameraMode::orbit, true);
    isolationTarget = engine::Weak<IsolationObject>(IsolationObject::rootObject());
    if (auto* models = ModelManager::Instance()) {
        mModelChanged = models->OnModelChanged.connect(this, &CameraManager::onModelChanged);
    }
}

void CameraManager::onModelChanged(engine::Node* model) {
    isolationTarget =
        engine::Weak<IsolationObject>(model != nullptr ? model->getComponent<IsolationObject>() : nullptr);
    // A new model is shown framed from its first frame: no flight in from close up.
    if (auto* orbit = OrbitCam()) {
        orbit->JumpToTarget(isolationTarget.get());
    }
}

// The order matters: the AR session and the orbit camera's node are switched first, then the flag
// is set, then the flight begins, and the event comes last. Listeners that ask for the mode or
// activeCamera() therefore get the new answer.
void CameraManager::ToggleCameraSettings(CameraMode mode, bool overwriteSpamCheck) {
    if (mode == CameraMode::orbit && !overwriteSpamCheck) {
        return;
    }
    // An empty target, whether never set, cleared or destroyed, falls back to the root object, so
    // that returning to orbit frames the whole model.
    if (!isolationTarget) {
        isolationTarget = engine::Weak<IsolationObject>(IsolationObject::rootObject());
    }
    ViewerSurroundings::of(app()).toggleAR(mode == CameraMode::ar);
    if (orbitCamera != nullptr) {
        orbitCamera->node().setActive(mode == CameraMode::orbit);
    }
    isInOrbitMode = mode == CameraMode::orbit;
    if (isInOrbitMode) {
        if (auto* orbit = OrbitCam()) {
            orbit->OrbitToTarget(isolationTarget.get(), false);
        }
        if (auto* scale = PinchScaleManager::Instance()) {
            scale->ApplyScale();
        }
    }
    OnCameraModeUpdate.raise(mode);
}

// In AR mode the target is only remembered; the next switch to orbit flies to it. Null in orbit
// mode gives the default framing straight away.
void CameraManager::SetIsolationToggle(IsolationObject* it) {
    isolationTarget = engine::Weak<IsolationObject>(it);
    if (isInOrbitMode) {
        if (auto* orbit = OrbitCam()) {
            orbit->OrbitToTarget(isolationTarget.get(), false);
        }
    }
}

void CameraManager::remapReferences(const engine::CloneMap& map) {
    map.remap(demoToggle);
    map.remap(orbitCamera);
    map.remap(arCamera);
    map.remap(orbitCam);
}

} // namespace app
