/*
 * Places, moves and turns the active model in AR from touch or mouse input, and puts its saved
 * rotation and scale back for the 3D view. Each update() reads the input as fingers, decides once
 * per press whether it counts, and lets process() send one finger to RotateModel() and more to
 * MoveModel(), which asks ARManager for the point on the floor. Visibility in AR comes from three
 * flags, set by events and by placing and combined in UpdateModelVisuals(). The orbit placement is
 * saved on entering AR and when a model finishes loading.
 */
#include "app/ar/ARSatelliteModelManager.h"

#include "app/ar/ARManager.h"
#include "app/ar/BlockingUIDetection.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/trigonometric.hpp>

namespace app {

using engine::Input;
using engine::Vec2;
using engine::Vec3;

namespace {
// Degrees of turn per pixel of horizontal drag and second of frame time.
constexpr float TURN_RATE = -10.0f;
} // namespace

void ARSatelliteModelManager::awake() {
    AllowInput = true;
    mAR = getComponent<ARManager>();
    mBlocking = getComponent<BlockingUIDetection>();
    subscribe();
}

void ARSatelliteModelManager::start() {
    // The model manager may come to life after this node.
    subscribe();
}

void ARSatelliteModelManager::subscribe() {
    if (mAR != nullptr && !mToggle.connected()) {
        mToggle = mAR->OnARToggle.connect(this, &ARSatelliteModelManager::OnARToggle);
        mFound = mAR->OnNewPlaneFound.connect(this, &ARSatelliteModelManager::OnNewPlaneFound);
        mLost = mAR->OnPlaneLost.connect(this, &ARSatelliteModelManager::OnPlaneLost);
    }
    if (auto* models = ModelManager::Instance(); models != nullptr && !mLoadStart.connected()) {
        mLoadStart = models->OnModelLoadStart.connect(this, &ARSatelliteModelManager::OnModelLoadStart);
        mLoadEnded = models->OnModelLoadEnded.connect(this, &ARSatelliteModelManager::OnModelLoadEnded);
    }
}

Vec3 ARSatelliteModelManager::ActiveModelPosition() const {
    const engine::Node* model = mActiveModel.get();
    return model != nullptr ? model->transform.position() : Vec3(0.0f);
}

void ARSatelliteModelManager::OnARToggle(bool toggleToAR) {
    const bool wasInAR = mInAR;
    mInAR = toggleToAR;
    if (!toggleToAR) {
        // The floor belonged to the session that ended; the next one finds its own.
        mPlaneFound = false;
        if (wasInAR) {
            restoreOrbitPlacement();
        }
        return;
    }
    auto* models = ModelManager::Instance();
    mActiveModel = models != nullptr ? models->ActiveModel : nullptr;
    // Saved on a real change only: a repeated switch to AR would otherwise store the AR placement
    // as the one to restore.
    if (!wasInAR) {
        mZoomNode = models != nullptr ? models->modelParent : nullptr;
        if (const engine::Node* zoom = mZoomNode.get()) {
            mOrbitZoomPosition = zoom->transform.position();
        }
        rememberOrbitPlacement();
    }
    // Hidden until the user places it; MoveModel() shows it again.
    if (engine::Node* model = mActiveModel.get()) {
        model->setActive(false);
    }
    mUserPlaced = false;
    AllowInput = false;
    // An older wait still running would allow input before the new delay is over.
    stopRoutine(mWait);
    mWait = startRoutine(WaitAbit());
}

engine::Routine ARSatelliteModelManager::WaitAbit() {
    co_await engine::seconds(inputDelay);
    AllowInput = true;
}

void ARSatelliteModelManager::OnNewPlaneFound(Vec3 /*position*/) {
    mPlaneFound = true;
}

void ARSatelliteModelManager::OnPlaneLost() {
    mPlaneFound = false;
    UpdateModelVisuals();
}

void ARSatelliteModelManager::OnModelLoadStart() {
    mModelAvailable = false;
    // The next model has to be placed anew, and until then it stays hidden in AR.
    mUserPlaced = false;
    UpdateModelVisuals();
    OnModelAvailable.raise(false);
}

void ARSatelliteModelManager::OnModelLoadEnded(engine::Node* model) {
    mModelAvailable = true;
    mActiveModel = model;
    // A fresh model stands as the 3D view places it; that is what it gets back after AR.
    rememberOrbitPlacement();
    UpdateModelVisuals();
    OnModelAvailable.raise(true);
    OnModelPlacedUpdate.raise(false);
}

// Applies the three conditions together and raises OnModelPlacedUpdate on each call, changed or
// not, so listeners must accept repeats.
void ARSatelliteModelManager::UpdateModelVisuals() {
    const bool shown = mPlaneFound && mModelAvailable && mUserPlaced;
    // Outside AR the model manager decides whether the model is shown.
    if (engine::Node* model = mActiveModel.get(); model != nullptr && mInAR) {
        model->setActive(shown);
        if (shown) {
            model->transform.setLocalScale(Vec3(1.0f));
        }
    }
    OnModelPlacedUpdate.raise(shown);
}

void ARSatelliteModelManager::placeAt(Vec3 position) {
    engine::Node* model = mActiveModel.get();
    if (model == nullptr) {
        return;
    }
    // With a parent, the parent is moved and the model's offset cleared, so the model's origin
    // lands on the point; restoreOrbitPlacement() later moves the saved zoom node back.
    if (engine::Node* zoom = model->parent()) {
        zoom->transform.setPosition(position);
        model->transform.setLocalPosition(Vec3(0.0f));
    } else {
        model->transform.setPosition(position);
    }
}

// Leaves mUserPlaced as it is, so resetting a model that was not placed moves it without showing
// it.
void ARSatelliteModelManager::ResetModel(Vec3 position) {
    placeAt(position);
    logPlacement();
}

bool ARSatelliteModelManager::MoveModel(Vec3 screenPosition) {
    Vec3 hit{0.0f};
    if (mAR == nullptr ||
        !mAR->RaycastARPlane(screenPosition, hit, engine::TrackableType::PlaneWithinInfinity)) {
        // A ray above the horizon, or no floor: nothing moves.
        return false;
    }
    // The result tells whether the ray met a plane, so it is true even with no model to move.
    if (mActiveModel.get() == nullptr) {
        return true;
    }
    mUserPlaced = true;
    UpdateModelVisuals();
    placeAt(hit);
    return true;
}

void ARSatelliteModelManager::RotateModel(Vec2 delta) {
    engine::Node* model = mActiveModel.get();
    if (model == nullptr) {
        return;
    }
    // A first single touch places the model under the finger; process() stored mCurTouchPos just
    // before.
    if (!mUserPlaced) {
        MoveModel(Vec3(mCurTouchPos, 0.0f));
    }
    // A drag of 20 pixels in a frame of 0.02 seconds gives 20 * -10 * 0.02 = -4 degrees.
    const float degrees = delta.x * TURN_RATE * engine::Time::deltaTime();
    model->transform.setLocalRotation(model->transform.localRotation() *
                                      engine::math::angleAxis(degrees, engine::math::UP));
}

// Reports the mouse in the same form as touches, so the rest needs one path: the primary button
// acts as one finger and turns, the middle button as two and moves. Touches win when both are
// there.
ARSatelliteModelManager::Fingers ARSatelliteModelManager::readFingers() {
    Fingers f;
    if (const int touches = Input::touchCount(); touches > 0) {
        f.count = touches;
        f.firstId = Input::touch(0).fingerId;
        f.first = Input::touch(0).position;
        // A finger that lifts is still listed in that frame, so anyDown, and not count, tells
        // whether the press goes on.
        for (const engine::Touch& t : Input::touches()) {
            f.anyDown = f.anyDown ||
                        (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Cancelled);
        }
        return f;
    }
    if (Input::getMouseButton(engine::mouse::MIDDLE)) {
        f.count = 2;
    } else if (Input::getMouseButton(engine::mouse::PRIMARY)) {
        f.count = 1;
    }
    f.firstId = -1;
    f.first = Input::mousePosition();
    f.anyDown = f.count > 0;
    return f;
}

void ARSatelliteModelManager::update() {
    const Fingers fingers = readFingers();
    const bool inAR = mAR != nullptr && mAR->IsInARMode();
    // Decided in the first frame and kept until all fingers are up: a press that begins on the UI
    // stays ignored when it slides off, and one begun beside the UI goes on when it slides over
    // it.
    if (fingers.count > 0 && mSequence == Sequence::None) {
        const bool blocked =
            !inAR || !AllowInput || (mBlocking != nullptr && mBlocking->UIHitCheck(fingers.first));
        mSequence = blocked ? Sequence::Ignored : Sequence::Active;
    }
    process(fingers, inAR);
    // Lifted fingers still count in their last frame; the sequence ends with it.
    if (!fingers.anyDown) {
        if (mSequence == Sequence::Active && mUserPlaced) {
            logPlacement();
        }
        mSequence = Sequence::None;
    }
}

void ARSatelliteModelManager::logPlacement() const {
    const engine::Node* model = mActiveModel.get();
    if (model == nullptr) {
        return;
    }
    const Vec3 at = model->transform.position();
    // The logged heading is that of the model's local Z axis: 0 degrees along world Z, 90 along
    // world X.
    const Vec3 ahead = model->transform.rotation() * Vec3(0.0f, 0.0f, 1.0f);
    engine::Log::info(fmt::format("AR model at ({:.2f}, {:.2f}, {:.2f}), turned {:.0f} degrees, size {:.2f}",
                                  at.x, at.y, at.z, glm::degrees(std::atan2(ahead.x, ahead.z)),
                                  model->transform.lossyScale().x));
}

void ARSatelliteModelManager::process(const Fingers& fingers, bool inAR) {
    if (!inAR || !mPlaneFound || !AllowInput) {
        return;
    }
    if (fingers.count == 0 || mSequence != Sequence::Active) {
        // Forgets the last position, so the next press starts with a delta of zero and the model
        // does not jump round.
        mHasPrevTouch = false;
        return;
    }
    mCurTouchPos = fingers.first;
    // A new first finger (the one before it lifted) starts from where it is, not from the other's place.
    const bool continued = mHasPrevTouch && fingers.firstId == mPrevFingerId;
    const Vec2 delta = continued ? mCurTouchPos - mPrevTouchPos : Vec2(0.0f);
    if (fingers.count == 1) {
        RotateModel(delta);
    } else {
        MoveModel(Vec3(mCurTouchPos, 0.0f));
    }
    mPrevTouchPos = mCurTouchPos;
    mPrevFingerId = fingers.firstId;
    mHasPrevTouch = true;
}

void ARSatelliteModelManager::rememberOrbitPlacement() {
    engine::Node* model = mActiveModel.get();
    mOrbitModel = model;
    if (model == nullptr) {
        return;
    }
    mOrbitRotation = model->transform.localRotation();
    mOrbitScale = model->transform.localScale();
}

void ARSatelliteModelManager::restoreOrbitPlacement() {
    if (engine::Node* zoom = mZoomNode.get()) {
        zoom->transform.setPosition(mOrbitZoomPosition);
    }
    engine::Node* model = mActiveModel.get();
    // Applied only to the model it was taken from, as a different one must not take on this
    // rotation and scale.
    if (model != nullptr && model == mOrbitModel.get()) {
        model->transform.setLocalRotation(mOrbitRotation);
        model->transform.setLocalScale(mOrbitScale);
    }
}

} // namespace app
