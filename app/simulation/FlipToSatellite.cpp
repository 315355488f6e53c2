#include "app/simulation/FlipToSatellite.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/simulation/SatelliteDisplay.h"
#include "app/simulation/SatelliteScaler.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/IsolationObject.h"
#include "app/viewer/ModelFraming.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(FlipToSatellite, satelliteDistance);

void FlipToSatellite::awake() {
    Instance.publish(*this);
}

namespace {
CameraOrbit* orbitCamera() {
    auto* cameras = CameraManager::Instance();
    return cameras != nullptr ? cameras->OrbitCam() : nullptr;
}
} // namespace

void FlipToSatellite::onDestroy() {
    Instance.withdraw(*this);
    if (CameraOrbit* orbit = orbitCamera()) {
        orbit->OnStoppedLerping.remove(this, &FlipToSatellite::EventFlip);
    }
}

void FlipToSatellite::Flip() {
    if (flipping) {
        return;
    }
    flipping = true;
    if (CameraManager::OrbitViewShown()) {
        InstaFlip();
        return;
    }
    ViewerSurroundings::of(app()).switchToOrbitView();
    // The flip waits until the camera has settled in the 3D view.
    if (CameraOrbit* orbit = orbitCamera()) {
        orbit->OnStoppedLerping.add(this, &FlipToSatellite::EventFlip);
    }
}

void FlipToSatellite::EventFlip() {
    if (CameraOrbit* orbit = orbitCamera()) {
        orbit->OnStoppedLerping.remove(this, &FlipToSatellite::EventFlip);
    }
    InstaFlip();
}

namespace {

// The satellite from the antenna's side, a little off its axis, where its reflectors face the viewer.
engine::Vec3 anglesTowards(engine::Vec3 from, engine::Vec3 to) {
    const engine::Vec3 d = glm::normalize(to - from);
    const float yaw = std::atan2(d.x, d.z) * engine::math::RAD2DEG;
    const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * engine::math::RAD2DEG;
    return {yaw + 25.0f, pitch + 10.0f, 0.0f};
}

} // namespace

void FlipToSatellite::InstaFlip() {
    CameraOrbit* orbit = orbitCamera();
    auto* it = node().getComponent<IsolationObject>();
    const bool phone = ViewerSurroundings::of(app()).mobileLayout();
    // The authored framings, for a model or a scene without what the fit needs.
    float distance = flipped ? (it != nullptr ? it->orbitDistance : 1.0f) : satelliteDistance;
    if (phone) {
        distance *= 2.0f;
    }
    engine::Vec3 center = flipped && it != nullptr ? it->orbitCenter : engine::Vec3(0.0f);
    SatelliteScaler* scaler = SatelliteScaler::Instance;
    if (orbit != nullptr) {
        if (flipped) {
            // Back to the antenna as it was framed, from where the camera looked at it; fitted as it is
            // drawn, so shown first.
            orbit->rot = mAntennaRot;
            if (node().childCount() > 0) {
                node().child(0)->setActive(true);
            }
            if (auto fit = it != nullptr && it->isRoot ? orbit->FitModel(*it) : std::nullopt) {
                distance = fit->distance;
                center = fit->center;
                orbit->SetFocusBounds(fit->box);
            }
        } else {
            mAntennaRot = orbit->rot;
            SatelliteDisplay* display = SatelliteDisplay::Instance;
            engine::Node* model = display != nullptr && scaler != nullptr ? display->model() : nullptr;
            std::vector<engine::Vec3> points;
            if (model != nullptr) {
                // The satellite sits far out in the sky: the camera goes to it, at the size it is shown with.
                scaler->InstaScaleUp();
                display->Follow();
                points = ModelFraming::localPoints(*model);
                const engine::Mat4 toWorld = model->transform.localToWorld();
                for (engine::Vec3& p : points) {
                    p = engine::Vec3(toWorld * engine::Vec4(p, 1.0f));
                }
            }
            if (!points.empty()) {
                const engine::Vec3 pivot =
                    orbit->target != nullptr ? orbit->target->transform.position() : engine::Vec3(0.0f);
                orbit->rot = orbit->ClampRot(anglesTowards(pivot, display->transform().position()));
                const auto fit = orbit->FitPoints(points, orbit->rot);
                distance = fit.distance;
                center = fit.center;
                orbit->SetFocusBounds(fit.box);
            }
        }
        // A framing still under way would carry the camera off again.
        orbit->lerpTimer = 1.0f;
        orbit->distance = distance;
        orbit->center = center;
        orbit->centerOffset = engine::Vec3(0.0f);
    }
    if (auto* zoom = PinchScaleManager::Instance()) {
        zoom->setActiveScale(1.0f);
    }
    OnFlip.raise(!flipped);
    if (scaler != nullptr) {
        if (flipped) {
            scaler->InstaScaleDown();
        } else {
            scaler->InstaScaleUp();
        }
    }
    if (node().childCount() > 0) {
        node().child(0)->setActive(flipped);
    }
    flipping = false;
    flipped = !flipped;
}

void FlipToSatellite::FlipBackIfOff(bool on) {
    if (!on && flipped && !flipping) {
        Flip();
    }
}

} // namespace app
