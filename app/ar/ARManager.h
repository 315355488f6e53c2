#pragma once

#include "engine/ar/ArPlaneManager.h"
#include "engine/ar/ArSystem.h"
#include "engine/ar/ArTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <optional>
#include <vector>

namespace engine {
class ArPlane;
class ArSession;
class ArSessionOrigin;
class Camera;
class Node;
} // namespace engine

namespace app {

// The viewer's side of the device's AR session: answers once per run whether the device can do AR
// (installing the AR runtime when the platform asks for it), starts and stops the session with the camera
// mode, follows the horizontal planes the session finds, takes the largest as the floor, shows the
// plane-found effect once per session and casts screen points against the planes.
class ARManager : public engine::Behaviour<ARManager> {
public:
    explicit ARManager(engine::ArSystem& system) : mSystem(system) {}

    engine::Event<ARManager, bool> IsARSupportedDevice;
    engine::Event<ARManager, bool> OnARToggle;
    // The first floor of a session was found (again after every plane was lost); its world position.
    engine::Event<ARManager, engine::Vec3> OnNewPlaneFound;
    engine::Event<ARManager, engine::Vec3> OnRaycastHit;
    engine::Event<ARManager> OnPlaneLost;

    engine::Camera* arCamera = nullptr;
    engine::ArSessionOrigin* arSessionOrigin = nullptr;
    // The plane-found effect, instantiated unparented where the first floor is.
    engine::Node* planeVisualTemplate = nullptr;

    [[nodiscard]] bool IsInARMode() const { return mInARMode; }
    // A floor is chosen and tracked.
    [[nodiscard]] bool PlaneIsValid() const;
    [[nodiscard]] engine::Camera* GetARCamera() const { return arCamera; }
    [[nodiscard]] engine::ArPlane* currentARPlane() const {
        return mCurrent ? mCurrent->plane.get() : nullptr;
    }
    [[nodiscard]] engine::ArSession* arSession() const { return mSession.get(); }
    [[nodiscard]] engine::ArPlaneManager* arPlaneManager() const { return mPlaneManager.get(); }
    // The planes of this session, each once, in the order they were first told.
    [[nodiscard]] std::vector<engine::ArPlane*> arPlanes() const;
    [[nodiscard]] bool isPlaneGridVisualized() const { return mPlaneGridVisualized; }
    [[nodiscard]] bool hasCheckedForARSupport() const { return mHasChecked; }
    // The answer of the last completed support check (false before one completed).
    [[nodiscard]] bool isARSupported() const { return mSupported; }

    // Starts the support check unless one has completed. A call while one runs starts a second one.
    void CheckARSupport();
    void ToggleAR(bool toggleOn);
    // Casts from a screen point (pixels; z is ignored) against the given trackable types; once a floor is
    // chosen, against the floor only. On a miss the hit point is zero and the result false.
    bool RaycastARPlane(engine::Vec3 screenPoint, engine::Vec3& hitPoint, engine::TrackableType types);

    void remapReferences(const engine::CloneMap& map) override;

private:
    struct TrackedPlane {
        engine::TrackableId id;
        engine::Weak<engine::ArPlane> plane;
    };

    engine::Routine DeviceSupportARCheck();
    void answer(bool supported);
    void SetupARSession(bool on);
    void OnPlanesChanged(const engine::ArPlaneManager::PlaneList& planes);
    void OnPlanesRemoved(const engine::ArPlaneManager::PlaneList& planes);
    void AddOrUpdatePlane(engine::ArPlane& plane);
    void RemovePlane(engine::ArPlane& plane);
    void OnPlaneUpdate();
    void InstantiatePlaneVisuals(engine::Vec3 position);

    engine::ArSystemRef mSystem;
    engine::Weak<engine::ArSession> mSession;
    engine::Weak<engine::ArPlaneManager> mPlaneManager;
    engine::ScopedConnection mAdded, mUpdated, mRemoved;
    std::vector<TrackedPlane> mPlanes;
    std::vector<engine::ArRaycastHit> mHits;
    std::optional<TrackedPlane> mCurrent;
    bool mInARMode = false;
    bool mPlaneGridVisualized = false;
    bool mHasChecked = false;
    bool mSupported = false;
};

} // namespace app
