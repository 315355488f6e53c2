#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Node;
}

namespace app {

class ARManager;
class BlockingUIDetection;

// Owns the product model in AR: hidden until the user places it, the first one-finger touch puts it where
// the touch meets the floor, one-finger drags turn it about its vertical axis, two fingers move it (it
// stays under the first finger) while the pinch zooms it, and a reset puts it at a given floor point.
//
// The model stands in the viewer's zoom node (its parent), whose scale is the AR zoom; that node is moved
// to the floor point and the model sits at its origin, so a pinch grows the model where it stands. Leaving
// AR gives both back their 3D-view placement.
//
// On the desktop the mouse stands in for fingers when no touch is down: the left button is one finger,
// the middle button two.
class ARSatelliteModelManager : public engine::Behaviour<ARSatelliteModelManager> {
public:
    // A model became available (true) or is loading (false).
    engine::Event<ARSatelliteModelManager, bool> OnModelAvailable;
    // The model is now shown on the floor (true) or not (false).
    engine::Event<ARSatelliteModelManager, bool> OnModelPlacedUpdate;

    // Touches are processed (false while the product modal view is shown).
    bool AllowInput = true;
    // Seconds after entering AR before touches count, so the touch that switched to AR places nothing.
    float inputDelay = 0.1f;

    [[nodiscard]] engine::Node* activeModel() const { return mActiveModel.get(); }
    [[nodiscard]] bool arPlaneFound() const { return mPlaneFound; }
    [[nodiscard]] bool arModelAvailable() const { return mModelAvailable; }
    [[nodiscard]] bool userPlacedModelInAR() const { return mUserPlaced; }
    // The model's world position (zero without a model).
    [[nodiscard]] engine::Vec3 ActiveModelPosition() const;

    void ResetModel(engine::Vec3 position);
    // Places or moves the model where the screen point meets the floor; false on a miss, which changes
    // nothing.
    bool MoveModel(engine::Vec3 screenPosition);
    void RotateModel(engine::Vec2 delta);

private:
    // The fingers of this frame: the touches, or the mouse standing in for them.
    struct Fingers {
        int count = 0;
        int firstId = -1;
        engine::Vec2 first{0.0f};
        // A finger is still on the screen (not only lifting in this frame).
        bool anyDown = false;
    };
    // A touch sequence runs from the first finger down to the last one up. One that began while touches
    // were not taken, or on the AR screen's controls, is left alone until it ends.
    enum class Sequence { None, Active, Ignored };

    void awake() override;
    void start() override;
    void update() override;
    void process(const Fingers& fingers, bool inAR);

    void subscribe();
    void OnARToggle(bool toggleToAR);
    void OnNewPlaneFound(engine::Vec3 position);
    void OnPlaneLost();
    void OnModelLoadStart();
    void OnModelLoadEnded(engine::Node* model);
    void UpdateModelVisuals();
    engine::Routine WaitAbit();
    void placeAt(engine::Vec3 position);
    // Where the model stands, how far it is turned and how big it is, for the log.
    void logPlacement() const;
    void rememberOrbitPlacement();
    void restoreOrbitPlacement();
    [[nodiscard]] static Fingers readFingers();

    ARManager* mAR = nullptr;
    BlockingUIDetection* mBlocking = nullptr;
    engine::Weak<engine::Node> mActiveModel;
    bool mPlaneFound = false;
    bool mModelAvailable = false;
    bool mInAR = false;
    bool mUserPlaced = false;
    engine::Vec2 mPrevTouchPos{0.0f};
    engine::Vec2 mCurTouchPos{0.0f};
    bool mHasPrevTouch = false;
    int mPrevFingerId = -1;
    Sequence mSequence = Sequence::None;
    engine::RoutineHandle mWait;

    // The 3D view's placement of the zoom node (taken when AR starts) and of the model (taken then, or when
    // a model arrives), given back when AR ends.
    engine::Weak<engine::Node> mZoomNode;
    engine::Vec3 mOrbitZoomPosition{0.0f};
    engine::Weak<engine::Node> mOrbitModel;
    engine::Quat mOrbitRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 mOrbitScale{1.0f};

    engine::ScopedConnection mToggle, mFound, mLost, mLoadStart, mLoadEnded;
};

} // namespace app
