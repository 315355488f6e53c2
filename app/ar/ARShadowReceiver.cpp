/*
 * Events from the AR manager and the model manager mostly just record state here: where the floor
 * is, whether there is one, and whether the model stands on it. The per-frame update reads that
 * state, creates the shadow plane on the first frame where floor and placement both hold, and from
 * then on moves and sizes it after the model. Losing the floor or leaving AR destroys the plane at
 * once.
 */
#include "app/ar/ARShadowReceiver.h"

#include "app/ar/ARManager.h"
#include "app/ar/ARSatelliteModelManager.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace app {

void ARShadowReceiver::awake() {
    arManager = getComponent<ARManager>();
    arSatelliteModelManager = getComponent<ARSatelliteModelManager>();
    subscribe();
}

void ARShadowReceiver::start() {
    subscribe();
}

void ARShadowReceiver::subscribe() {
    // Both awake and start come through here, so the connected() test keeps each event from being
    // handled twice.
    if (arManager != nullptr && !mToggle.connected()) {
        mToggle = arManager->OnARToggle.connect(this, &ARShadowReceiver::OnARToggle);
        mFound = arManager->OnNewPlaneFound.connect([this](engine::Vec3 position) {
            mPlanePosition = position;
            mPlaneFound = true;
        });
        mLost = arManager->OnPlaneLost.connect([this] {
            // The placement flag is kept, so the shadow returns with the next floor found, without
            // the model having to be placed again.
            mPlaneFound = false;
            ToggleShadowPlane(false);
        });
    }
    if (arSatelliteModelManager != nullptr && !mPlaced.connected()) {
        mPlaced = arSatelliteModelManager->OnModelPlacedUpdate.connect(
            [this](bool placed) { mSatellitePlaced = placed; });
    }
}

void ARShadowReceiver::OnARToggle(bool isAR) {
    if (LightARView != nullptr) {
        LightARView->setActive(isAR);
    }
    if (Light3DView != nullptr) {
        Light3DView->setActive(!isAR);
    }
    if (!isAR) {
        // The floor and the placement belonged to the session that ended: a shadow left behind would lie
        // in the 3D view, and under nothing in the next session.
        mPlaneFound = false;
        mSatellitePlaced = false;
        ToggleShadowPlane(false);
    }
}

void ARShadowReceiver::update() {
    if (!mPlaneFound || !mSatellitePlaced || arSatelliteModelManager == nullptr) {
        return;
    }
    ToggleShadowPlane(true);
    engine::Node* plane = mShadowPlane.get();
    if (plane == nullptr) {
        return;
    }
    const engine::Vec3 model = arSatelliteModelManager->ActiveModelPosition();
    // Only x and z follow the model; the height is that of the last floor found, which keeps the
    // shadow on the floor.
    plane->transform.setPosition({model.x, mPlanePosition.y, model.z});
    if (engine::Node* active = arSatelliteModelManager->activeModel()) {
        // The footprint is a radius at unit scale, so it is doubled and brought to the model's
        // current zoom. A footprint of 0.5 at scale 2 with a spread of 1.8 gives 2 * 0.5 * 2 * 1.8
        // = 3.6. A width of zero leaves the plane's scale as it was.
        const float width = 2.0f * footprintRadius(*active) * active->transform.lossyScale().x * shadowSpread;
        if (width > 0.0f) {
            plane->transform.setLocalScale({width, 1.0f, width});
        }
    }
}

float ARShadowReceiver::footprintRadius(engine::Node& model) {
    // update asks for this every frame, so the walk over all mesh points runs only when the model
    // is a different node.
    if (mMeasuredModel.get() == &model) {
        return mFootprint;
    }
    // From the mesh points, not their boxes: a round radome's box corners stand 41 % further out than its
    // rim, and a shadow that wide darkens the floor far around the model.
    const engine::Vec3 origin = model.transform.position();
    float reach = 0.0f;
    for (const engine::MeshRenderer* renderer : model.getComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!renderer->mesh) {
            continue;
        }
        const engine::Mat4 toWorld = renderer->node().transform.localToWorld();
        for (const engine::Vec3& p : renderer->mesh->positions) {
            const engine::Vec3 w = engine::Vec3(toWorld * engine::Vec4(p, 1.0f));
            // Height is left out: with the origin at (1, 0, 1), a point at (4, 2, 5) reaches
            // hypot(3, 4) = 5.
            reach = std::max(reach, std::hypot(w.x - origin.x, w.z - origin.z));
        }
    }
    // Dividing the world reach by the scale makes the stored value independent of the zoom, so
    // update can multiply it by whatever scale the pinch has set since.
    const float scale = model.transform.lossyScale().x;
    mFootprint = scale > 0.0f ? reach / scale : 0.0f;
    mMeasuredModel = &model;
    return mFootprint;
}

void ARShadowReceiver::ToggleShadowPlane(bool on) {
    // Safe to call each frame with true, since a plane is made only while none is held.
    if (on && !mShadowPlane && shadowPlaneTemplate != nullptr) {
        mShadowPlane = engine::Node::instantiate(*shadowPlaneTemplate, mPlanePosition,
                                                 engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else if (!on && mShadowPlane) {
        engine::Node::destroy(mShadowPlane.get());
        mShadowPlane.reset();
    }
}

void ARShadowReceiver::remapReferences(const engine::CloneMap& map) {
    map.remap(Light3DView);
    map.remap(LightARView);
    map.remap(shadowPlaneTemplate);
}

} // namespace app
