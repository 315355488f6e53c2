#include "app/widgets/LookingSpinner.h"

#include "app/shared/AnimationCurveManager.h"
#include "app/shared/Nodes.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/InputManager.h"
#include "app/widgets/SnapSlider.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

void LookingSpinner::start() {
    if (cameraModeChanged != nullptr) {
        mConnection = cameraModeChanged->connect([this](bool orbit) { OnCameraModeUpdate(orbit); });
    } else if (auto* cameras = CameraManager::Instance()) {
        mConnection = cameras->OnCameraModeUpdate.connect(
            [this](CameraMode mode) { OnCameraModeUpdate(mode == CameraMode::orbit); });
    }
    StopSpinning();
    mStarted = true;
}

void LookingSpinner::OnCameraModeUpdate(bool orbitMode) {
    if (orbitMode) {
        StopSpinning();
    }
}

void LookingSpinner::allowIdle(bool allowed) {
    if (setIdleAllowed) {
        setIdleAllowed(allowed);
    } else if (auto* input = InputManager::Instance()) {
        input->setIdleAllowed(allowed);
    }
}

void LookingSpinner::StartSpinning() {
    allowIdle(false);
    if (idleModeSlider != nullptr) {
        idleModeSlider->SetInteractable(false);
    }
    node().setActive(true);
}

void LookingSpinner::StopSpinning() {
    if (mStarted && idleModeSlider != nullptr) {
        allowIdle(idleModeSlider->isOn());
    }
    if (idleModeSlider != nullptr) {
        idleModeSlider->SetInteractable(true);
    }
    node().setActive(false);
}

void LookingSpinner::update() {
    turnRings(rotatingObjects, rotationSpeed, speedDifference, engine::Time::deltaTime());
    if (loadingObject != nullptr) {
        float p = engine::math::pingPong(static_cast<float>(engine::Time::time()), 1.0f);
        const AnimationCurveManager* curves = AnimationCurveManager::Instance;
        float eased = curves != nullptr ? curves->EaseInOut.evaluate(p) : p;
        loadingObject->transform.setLocalScale(engine::Vec3(0.8f + 0.2f * eased));
    }
}

void LookingSpinner::remapReferences(const engine::CloneMap& map) {
    map.remap(rotatingObjects);
    map.remap(loadingObject);
    map.remap(idleModeSlider);
}

} // namespace app
