#pragma once

// The platform's AR service: availability and the runtime install, the one session, the device pose, the
// tracked planes, raycasts and the camera image. A backend implements it (SimulatedArSystem on the desktop);
// the scene reaches it through components that take it explicitly:
//
//     ArSession          on any node: while it exists and is enabled, the session runs
//     ArSessionOrigin    maps session space into the scene, carries the AR camera, raycasts
//     ArPlaneManager     on the origin's node: the planes as child nodes, with added/updated/removed notices
//     ArCameraBackground on the AR camera's node: the camera clears with the camera image
//
// Everything the service reports arrives in the frame loop's platform-callback step, in this order: the
// completions of checks and installs, tracking found or lost, the AR camera's pose, then each plane manager's
// notices (components in the order they were enabled). Nothing is delivered inside the call that asked.
//
// The service may outlive or predecease its components and its application: components hold a weak handle
// and do nothing once it is gone, and the service stops calling an application that was destroyed.

#include "engine/ar/ArTypes.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ray.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Application;
class ArPlaneManager;
class ArSession;
class ArSessionOrigin;
struct RenderView;

class ArSystem : public Object {
public:
    using StateCallback = std::function<void(ArSystemState)>;

    explicit ArSystem(Application& app);
    ArSystem(const ArSystem&) = delete;
    ArSystem& operator=(const ArSystem&) = delete;
    ~ArSystem() override;

    // --- Availability. The callbacks run in a later frame's platform-callback step with the state the
    // check or install ended in. Each call runs on its own: a second check while one runs is a second check.
    [[nodiscard]] virtual ArSystemState state() const = 0;
    virtual void checkAvailability(StateCallback done) = 0;
    virtual void install(StateCallback done) = 0;

    // --- The session, started and stopped by the ArSession component.
    [[nodiscard]] bool sessionRunning() const { return mRunning; }
    // The device is tracked (always false without a session).
    [[nodiscard]] virtual bool tracking() const = 0;
    // Where the device is in session space.
    [[nodiscard]] virtual Pose devicePose() const = 0;
    // The planes of the running session in detection order (none without a session).
    [[nodiscard]] virtual const std::vector<BoundedPlane>& planes() const = 0;
    // A session-space ray against the tracked planes: hits in front of the ray's origin, nearest first.
    // Nothing is hit while the device is not tracked.
    virtual void raycast(const Ray& ray, TrackableType types, std::vector<ArRaycastHit>& hits) const = 0;
    // Draws what the device's camera sees into view, before the scene (see ArCameraBackground).
    virtual void drawCameraImage(const RenderView& view, const Mat4& sessionToWorld) = 0;

    // What the enabled plane managers ask to detect, together.
    [[nodiscard]] PlaneDetectionMode detectionMode() const;

    // Raised when the device starts (true) or stops (false) being tracked, stopping the session included.
    Event<ArSystem, bool> trackingChanged;

    // For components: empty once the service is gone.

protected:
    // The backend's side of the session. beginSession returns false when the session cannot run here.
    virtual bool beginSession() = 0;
    virtual void endSession() = 0;
    // First thing in every platform-callback step: move time on by seconds of the application's clock
    // and run the completions that are due.
    virtual void advance(float seconds) = 0;

    // The application's frame counter, or -1 once the application is gone.
    [[nodiscard]] std::int64_t frameCount() const;

private:
    friend class ArSession;
    friend class ArSessionOrigin;
    friend class ArPlaneManager;

    void requestSession(const ArSession& owner);
    void stopSession(const ArSession& owner);
    void enroll(ArSessionOrigin& origin);
    void withdraw(const ArSessionOrigin& origin);
    void enroll(ArPlaneManager& manager);
    void withdraw(const ArPlaneManager& manager);
    void tryBegin();
    void tick();

    Application* mApp = nullptr;
    int mSystemId = 0;
    // The enabled ArSession; its session starts as soon as the backend can run one (after an install).
    const ArSession* mOwner = nullptr;
    bool mRunning = false;
    bool mReportedTracking = false;
    std::vector<Weak<ArSessionOrigin>> mOrigins;
    std::vector<Weak<ArPlaneManager>> mManagers;
};

// How components hold the service: a weak handle that reads as nullptr once the service is gone.
class ArSystemRef {
public:
    ArSystemRef() = default;
    explicit ArSystemRef(ArSystem& system) : mHandle(&system) {}
    [[nodiscard]] ArSystem* get() const { return mHandle.get(); }

private:
    Weak<ArSystem> mHandle;
};

} // namespace engine
