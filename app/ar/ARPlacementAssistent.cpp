/*
 * Keeps four flags fed by events from ARManager, ARSatelliteModelManager and ModelManager, and on
 * each update uses them to decide whether to cast a ray from the screen centre and move the
 * indicator to the hit. The flags change just in the handlers that subscribe() connects.
 */
#include "app/ar/ARPlacementAssistent.h"

#include "app/ar/ARManager.h"
#include "app/ar/ARSatelliteModelManager.h"
#include "app/ar/FloatingObject.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Node.h"
#include "engine/render/Screen.h"

namespace app {

void ARPlacementAssistent::awake() {
    arManager = getComponent<ARManager>();
    arModelManager = getComponent<ARSatelliteModelManager>();
    subscribe();
}

void ARPlacementAssistent::start() {
    // ModelManager may not exist yet in awake(), so the connection is tried again; the connected()
    // tests keep handlers from being attached twice.
    subscribe();
}

void ARPlacementAssistent::subscribe() {
    if (arManager != nullptr && !mToggle.connected()) {
        mToggle = arManager->OnARToggle.connect([this](bool isAR) {
            mInAR = isAR;
            // Entering AR takes the model as loaded; a load that starts later clears the flag
            // until it ends.
            mModelAvailable = isAR;
            if (isAR) {
                mModelPlaced = false;
            } else {
                // The floor belonged to the session that ended.
                mPlaneFound = false;
            }
        });
        mFound = arManager->OnNewPlaneFound.connect([this](engine::Vec3) { mPlaneFound = true; });
        mLost = arManager->OnPlaneLost.connect([this] { mPlaneFound = false; });
    }
    if (arModelManager != nullptr && !mPlaced.connected()) {
        mPlaced = arModelManager->OnModelPlacedUpdate.connect([this](bool placed) { mModelPlaced = placed; });
    }
    if (auto* models = ModelManager::Instance(); models != nullptr && !mLoadStart.connected()) {
        mLoadStart = models->OnModelLoadStart.connect([this] { mModelAvailable = false; });
        mLoadEnded = models->OnModelLoadEnded.connect([this](engine::Node*) { mModelAvailable = true; });
    }
}

bool ARPlacementAssistent::raycastScreenCentre(engine::Vec3& hit) const {
    const engine::Vec3 centre{static_cast<float>(engine::Screen::width()) * 0.5f,
                              static_cast<float>(engine::Screen::height()) * 0.5f, 0.0f};
    return arManager != nullptr &&
           arManager->RaycastARPlane(centre, hit, engine::TrackableType::PlaneWithinInfinity);
}

void ARPlacementAssistent::update() {
    engine::Vec3 hit{0.0f};
    // The flags are tested first, so this update casts no ray, and causes no OnRaycastHit, while
    // the indicator is not wanted.
    if (VisualiseAssistent() && raycastScreenCentre(hit)) {
        ToggleIndicator(true, hit);
        return;
    }
    ToggleIndicator(false, engine::Vec3(0.0f));
}

void ARPlacementAssistent::ToggleIndicator(bool visible, engine::Vec3 position) {
    if (arAssistent == nullptr) {
        return;
    }
    if (visible) {
        if (!arAssistent->isON()) {
            arAssistent->Show();
        }
        // Set on each update while visible, so the indicator follows the screen centre; Show() is
        // called just on the change.
        arAssistent->node().transform.setPosition(position);
    } else if (arAssistent->isON()) {
        arAssistent->Hide();
    }
}

void ARPlacementAssistent::ResetModelPosition() {
    engine::Vec3 hit{0.0f};
    if (arModelManager != nullptr && raycastScreenCentre(hit)) {
        arModelManager->ResetModel(hit);
    }
}

void ARPlacementAssistent::remapReferences(const engine::CloneMap& map) {
    map.remap(arAssistent);
}

} // namespace app
