#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Light;
class Node;
} // namespace engine

namespace app {

class ARManager;
class ARSatelliteModelManager;

// The AR side of the lighting: switches between the 3D view's lights and the AR light with the mode, and
// keeps a soft shadow plane on the floor under the placed model, as wide as the model stands.
class ARShadowReceiver : public engine::Behaviour<ARShadowReceiver> {
public:
    // Nodes whose lights light the 3D view and the AR view (set in the scene).
    engine::Node* Light3DView = nullptr;
    engine::Node* LightARView = nullptr;
    engine::Node* shadowPlaneTemplate = nullptr;
    // How much wider than the model's footprint the shadow plane is: its soft edge fades out a little
    // beyond the model's rim, as a contact shadow under soft room light does.
    float shadowSpread = 1.8f;

    [[nodiscard]] engine::Node* shadowPlane() const { return mShadowPlane.get(); }
    [[nodiscard]] engine::Vec3 arPlanePosition() const { return mPlanePosition; }

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void update() override;
    void subscribe();
    void OnARToggle(bool isAR);
    void ToggleShadowPlane(bool on);
    // The model's reach about its vertical axis at unit scale, measured once per model.
    [[nodiscard]] float footprintRadius(engine::Node& model);

    ARManager* arManager = nullptr;
    ARSatelliteModelManager* arSatelliteModelManager = nullptr;
    engine::Weak<engine::Node> mShadowPlane;
    engine::Vec3 mPlanePosition{0.0f};
    bool mPlaneFound = false;
    bool mSatellitePlaced = false;
    engine::Weak<engine::Node> mMeasuredModel;
    float mFootprint = 0.0f;
    engine::ScopedConnection mToggle, mFound, mLost, mPlaced;
};

} // namespace app
