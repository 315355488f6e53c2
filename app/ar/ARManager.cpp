/*
 * Runs the device support check as a routine, starts and stops the session, and boils the planes
 * it reports down to one floor. Plane events go into mPlanes, a list keyed by trackable id, and
 * after each change OnPlaneUpdate() picks mCurrent from it; RaycastARPlane() then filters its hits
 * by that choice. Other classes learn of results through the events. ToggleAR() is the way in and
 * out of a session, and leaving one clears the planes, the floor and the effect flag.
 */
#include "app/ar/ARManager.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/viewer/CameraManager.h"
#include "engine/ar/ArPlane.h"
#include "engine/ar/ArSession.h"
#include "engine/ar/ArSessionOrigin.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <memory>
#include <optional>
#include <string>

namespace app {

using engine::ArSystemState;

bool ARManager::PlaneIsValid() const {
    const engine::ArPlane* plane = currentARPlane();
    return plane != nullptr && plane->trackingState == engine::TrackingState::Tracking;
}

// Planes are held weakly, so entries whose plane object has gone are left out and the result can
// be shorter than mPlanes.
std::vector<engine::ArPlane*> ARManager::arPlanes() const {
    std::vector<engine::ArPlane*> out;
    for (const auto& tracked : mPlanes) {
        if (auto* plane = tracked.plane.get()) {
            out.push_back(plane);
        }
    }
    return out;
}

void ARManager::CheckARSupport() {
    if (mHasChecked) {
        return;
    }
    startRoutine(DeviceSupportARCheck());
}

// Each path that runs to its end goes through answer(), so hasCheckedForARSupport() turns true
// even without a service. mSystem is read again after the waits, because the service can disappear
// between frames.
engine::Routine ARManager::DeviceSupportARCheck() {
    engine::ArSystem* system = mSystem.get();
    if (system == nullptr) {
        engine::Log::warning("ARManager: there is no AR service on this device");
        answer(false);
        co_return;
    }
    // The service calls back in a later frame; the flag outlives this routine if it is stopped meanwhile.
    auto checked = std::make_shared<bool>(false);
    system->checkAvailability([checked](ArSystemState) { *checked = true; });
    co_await engine::until([checked] { return *checked; });
    // Another check may still be under way; its answer is the one that counts for both.
    co_await engine::until([this] {
        const engine::ArSystem* s = mSystem.get();
        return s == nullptr || s->state() != ArSystemState::CheckingAvailability;
    });
    system = mSystem.get();
    if (system == nullptr) {
        answer(false);
        co_return;
    }
    const ArSystemState state = system->state();
    engine::Log::info("AR system state: " + std::string(engine::toString(state)));
    if (state == ArSystemState::NeedsInstall) {
        auto installed = std::make_shared<std::optional<ArSystemState>>();
        system->install([installed](ArSystemState ended) { *installed = ended; });
        // Waits for the install to report or for the service to go; without a report the optional
        // stays empty and the answer is no.
        co_await engine::until(
            [this, installed] { return installed->has_value() || mSystem.get() == nullptr; });
        const bool ready = installed->has_value() && **installed == ArSystemState::Ready;
        engine::Log::info(
            std::string("AR runtime install: ") +
            (installed->has_value() ? std::string(engine::toString(**installed)) : "no service"));
        answer(ready);
        co_return;
    }
    // Only Unsupported means no here, NeedsInstall having returned above.
    answer(state != ArSystemState::Unsupported);
}

void ARManager::answer(bool supported) {
    engine::Log::info(std::string("AR supported: ") + (supported ? "yes" : "no"));
    // Both flags are set before the event, so a listener that asks isARSupported() sees the new
    // answer.
    mSupported = supported;
    mHasChecked = true;
    IsARSupportedDevice.raise(supported);
    if (!supported && mInARMode) {
        // An earlier check said yes while an install was still under way, and the install came to
        // nothing: the session cannot run, so the view goes back to 3D, through the product view's switch
        // when there is one.
        engine::Log::warning("ARManager: AR is not available after all; back to the 3D view");
        ViewerSurroundings::of(app()).selectOrbitView();
        if (auto* cameras = CameraManager::Instance(); cameras != nullptr && !cameras->IsInOrbitMode()) {
            cameras->ToggleCameraSettings(CameraMode::orbit, true);
        }
    }
}

// The session and mInARMode are changed before OnARToggle is raised, so listeners that call
// IsInARMode() or arSession() see the new state. Dropping the floor and the effect flag lets the
// next session find its own floor and show the effect again.
void ARManager::ToggleAR(bool toggleOn) {
    SetupARSession(toggleOn);
    mInARMode = toggleOn;
    if (!toggleOn) {
        mCurrent.reset();
        mPlaneGridVisualized = false;
    }
    OnARToggle.raise(toggleOn);
}

void ARManager::SetupARSession(bool on) {
    engine::ArSystem* system = mSystem.get();
    if (on) {
        // A second start leaves the running session alone. The origin is required because the
        // plane manager is added to its node.
        if (mSession || system == nullptr || arSessionOrigin == nullptr) {
            return;
        }
        mSession = node().addComponent<engine::ArSession>(*system);
        auto* manager = arSessionOrigin->node().addComponent<engine::ArPlaneManager>(*system);
        manager->requestedDetectionMode = engine::PlaneDetectionMode::Horizontal;
        mAdded = manager->planesAdded.connect(this, &ARManager::OnPlanesChanged);
        mUpdated = manager->planesUpdated.connect(this, &ARManager::OnPlanesChanged);
        mRemoved = manager->planesRemoved.connect(this, &ARManager::OnPlanesRemoved);
        mPlaneManager = manager;
        engine::Log::info("AR session started");
        if (arCamera != nullptr) {
            arCamera->node().setActive(true);
        }
        return;
    }
    if (arCamera != nullptr) {
        arCamera->node().setActive(false);
    }
    if (!mSession && !mPlaneManager) {
        return;
    }
    // Cut before the manager is disabled, so no plane event raised during the shutdown can change
    // mPlanes or raise OnPlaneLost.
    mAdded.disconnect();
    mUpdated.disconnect();
    mRemoved.disconnect();
    // Destruction waits for the frame's end; disabled now, the session stops at once, so a session
    // started again in this same frame is a new one and not refused as a second.
    for (engine::Component* c : {static_cast<engine::Component*>(mPlaneManager.get()),
                                 static_cast<engine::Component*>(mSession.get())}) {
        if (c != nullptr) {
            c->setEnabled(false);
            engine::Node::destroy(c);
        }
    }
    // Cleared by hand, as the components still exist until the frame's end and a start in this
    // frame would otherwise stop at the mSession test.
    mPlaneManager.reset();
    mSession.reset();
    mPlanes.clear();
    engine::Log::info("AR session stopped");
}

void ARManager::OnPlanesChanged(const engine::ArPlaneManager::PlaneList& planes) {
    for (engine::ArPlane* plane : planes) {
        if (plane != nullptr) {
            AddOrUpdatePlane(*plane);
        }
    }
}

void ARManager::OnPlanesRemoved(const engine::ArPlaneManager::PlaneList& planes) {
    for (engine::ArPlane* plane : planes) {
        if (plane != nullptr) {
            RemovePlane(*plane);
        }
    }
}

void ARManager::AddOrUpdatePlane(engine::ArPlane& plane) {
    auto it = std::find_if(mPlanes.begin(), mPlanes.end(),
                           [&](const TrackedPlane& t) { return t.id == plane.trackableId; });
    // A known id keeps its place in the list, and that order decides ties in OnPlaneUpdate().
    if (it != mPlanes.end()) {
        it->plane = &plane;
    } else {
        mPlanes.push_back({plane.trackableId, &plane});
    }
    OnPlaneUpdate();
}

void ARManager::RemovePlane(engine::ArPlane& plane) {
    auto it = std::find_if(mPlanes.begin(), mPlanes.end(),
                           [&](const TrackedPlane& t) { return t.id == plane.trackableId; });
    if (it != mPlanes.end()) {
        engine::Log::info("Plane removed: " + plane.name());
        mPlanes.erase(it);
    }
    OnPlaneUpdate();
}

void ARManager::OnPlaneUpdate() {
    const TrackedPlane* best = nullptr;
    float bestSize = 0.0f;
    for (const auto& tracked : mPlanes) {
        const engine::ArPlane* plane = tracked.plane.get();
        if (plane == nullptr || !engine::isHorizontal(plane->alignment)) {
            continue;
        }
        // The squared length of the extents, so planes are compared by diagonal and not by area: 3
        // by 1 scores 10 and beats 2 by 2, which scores 8.
        const float size = glm::dot(plane->size, plane->size);
        // Ties keep the earlier plane.
        if (best == nullptr || size > bestSize) {
            best = &tracked;
            bestSize = size;
        }
    }
    if (best != nullptr) {
        if (!mCurrent || mCurrent->id != best->id) {
            // Set before InstantiatePlaneVisuals(), which reads it back through currentARPlane().
            // Moving on to a larger plane later changes mCurrent silently; the effect and
            // OnNewPlaneFound come with the first floor only.
            mCurrent = *best;
            if (!mPlaneGridVisualized) {
                InstantiatePlaneVisuals(best->plane->position());
                mPlaneGridVisualized = true;
            }
        }
    } else {
        // Planes that are not horizontal may remain: the floor is dropped, but OnPlaneLost is kept
        // for an empty list.
        mCurrent.reset();
    }
    if (mPlanes.empty()) {
        mCurrent.reset();
        mPlaneGridVisualized = false;
        OnPlaneLost.raise();
    }
}

void ARManager::InstantiatePlaneVisuals(engine::Vec3 position) {
    if (planeVisualTemplate != nullptr) {
        engine::Node::instantiate(*planeVisualTemplate, position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    const engine::ArPlane* current = currentARPlane();
    const engine::Vec3 at = current != nullptr ? current->position() : position;
    engine::Log::info(fmt::format("AR floor found at ({:.2f}, {:.2f}, {:.2f})", at.x, at.y, at.z));
    OnNewPlaneFound.raise(at);
}

bool ARManager::RaycastARPlane(engine::Vec3 screenPoint, engine::Vec3& hitPoint,
                               engine::TrackableType types) {
    // Cleared first so that a miss leaves zero rather than the caller's old point.
    hitPoint = engine::Vec3(0.0f);
    if (arSessionOrigin == nullptr ||
        !arSessionOrigin->raycast({screenPoint.x, screenPoint.y}, mHits, types)) {
        return false;
    }
    // Every horizontal plane extended to infinity lies across the whole room: a table top would catch
    // every ray before the floor does. Once there is a floor, only the floor counts.
    const auto hit = std::find_if(mHits.begin(), mHits.end(), [this](const engine::ArRaycastHit& h) {
        return !mCurrent || h.trackableId == mCurrent->id;
    });
    // Planes were hit, but not the floor: a miss all the same, with hitPoint still zero.
    if (hit == mHits.end()) {
        return false;
    }
    hitPoint = hit->pose.position;
    // Raised for each successful cast, including those ARPlacementAssistent makes on its updates
    // while the indicator is wanted, not just for touches.
    OnRaycastHit.raise(hitPoint);
    return true;
}

void ARManager::remapReferences(const engine::CloneMap& map) {
    map.remap(arCamera);
    map.remap(arSessionOrigin);
}

} // namespace app
