/*
 * A switch of the camera mode to AR starts a routine that writes the shared curve's value into the
 * node's scale once per frame.
 */
#include "app/ar/BounceOnFound.h"

#include "app/shared/AnimationCurveManager.h"
#include "app/viewer/CameraManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

void BounceOnFound::awake() {
    if (auto* cameras = CameraManager::Instance()) {
        mModeUpdate = cameras->OnCameraModeUpdate.connect(this, &BounceOnFound::onCameraModeUpdate);
    }
}

void BounceOnFound::start() {
    // Tries the subscription again if there was no CameraManager instance yet at awake.
    if (!mModeUpdate.connected()) {
        awake();
    }
}

void BounceOnFound::onCameraModeUpdate(CameraMode mode) {
    if (mode == CameraMode::ar) {
        Bounce();
    }
}

void BounceOnFound::Bounce() {
    // A bounce still running is stopped first, or two routines would write the same scale.
    stopRoutine(mBounce);
    mBounce = startRoutine(bounce());
}

engine::Routine BounceOnFound::bounce() {
    const AnimationCurveManager* curves = AnimationCurveManager::Instance;
    if (curves == nullptr) {
        engine::Log::warning(
            "BounceOnFound: no AnimationCurveManager in the scene; the node appears at once");
        transform().setLocalScale(engine::Vec3(1.0f));
        co_return;
    }
    float progress = 0.0f;
    do {
        // Time is added before the curve is read, so the last pass reaches or exceeds 1. With 0.5
        // seconds and frames of 0.2, progress runs 0.4, 0.8, 1.2 and the loop ends.
        progress += engine::Time::deltaTime() / animationTime;
        // Read without clamping: the last step may land just past the curve's end.
        const float s = curves->GrowBounce.evaluate(progress);
        transform().setLocalScale(engine::Vec3(s));
        co_await engine::endOfFrame();
    } while (progress < 1.0f);
}

} // namespace app
