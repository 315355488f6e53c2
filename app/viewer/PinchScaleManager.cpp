#include "app/viewer/PinchScaleManager.h"

#include "app/viewer/CameraManager.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Node.h"
#include "engine/core/Published.h"
#include "engine/core/SceneManager.h"

#include <glm/geometric.hpp>

namespace app {

PinchScaleManager* PinchScaleManager::Instance() {
    return engine::Published<PinchScaleManager>{}.findOrLookUp();
}

float PinchScaleManager::ActiveScale() const {
    return CameraManager::OrbitViewShown() ? scale3D : scaleAR;
}

void PinchScaleManager::setActiveScale(float value) {
    auto* cameras = CameraManager::Instance();
    if (cameras != nullptr && !cameras->IsInOrbitMode()) {
        scaleAR = engine::math::clamp(value, minAR, maxAR);
        ApplyScale();
    } else {
        scale3D = engine::math::clamp(value, min3D, max3D);
    }
}

void PinchScaleManager::StartScale(engine::Vec2 touchZero, engine::Vec2 touchOne) {
    startDistance = glm::length(touchOne - touchZero);
    startScale = ActiveScale();
}

void PinchScaleManager::PinchScale(engine::Vec2 touchZero, engine::Vec2 touchOne) {
    // Two fingers that went down on the same pixel give no ratio to scale by; the pinch waits for a new
    // start rather than turning the scale into infinity or NaN.
    if (!(startDistance > 0.0f)) {
        return;
    }
    setActiveScale(startScale * (glm::length(touchOne - touchZero) / startDistance));
    OnScaleUpdate.raise(ActiveScale());
}

void PinchScaleManager::ScrollScale(float input) {
    setActiveScale(ActiveScale() + input);
    OnScaleUpdate.raise(ActiveScale());
}

void PinchScaleManager::ApplyScale() {
    transform().setLocalScale(engine::Vec3(ActiveScale()));
}

void PinchScaleManager::start() {
    if (auto* cameras = CameraManager::Instance()) {
        mModeUpdate = cameras->OnCameraModeUpdate.connect(this, &PinchScaleManager::onCameraModeUpdate);
    }
    if (auto* models = ModelManager::Instance()) {
        mModelChanged = models->OnModelChanged.connect(this, &PinchScaleManager::onModelChanged);
    }
}

void PinchScaleManager::onCameraModeUpdate(CameraMode mode) {
    if (mode == CameraMode::ar) {
        // Every AR session starts with the model at its authored size.
        setActiveScale(1.0f);
    } else {
        ApplyScale();
    }
}

void PinchScaleManager::onModelChanged(engine::Node* /*model*/) {
    ApplyScale();
}

} // namespace app
