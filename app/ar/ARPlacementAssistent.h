#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace app {

class ARManager;
class ARSatelliteModelManager;
class FloatingObject;

// Shows the placement indicator where the centre of the screen meets the floor, for as long as a floor is
// known and the model is loaded but not yet placed, and puts the placed model back under the screen centre
// on request.
class ARPlacementAssistent : public engine::Behaviour<ARPlacementAssistent> {
public:
    FloatingObject* arAssistent = nullptr;

    [[nodiscard]] bool VisualiseAssistent() const {
        return mInAR && mPlaneFound && mModelAvailable && !mModelPlaced;
    }
    [[nodiscard]] bool isInAR() const { return mInAR; }
    [[nodiscard]] bool isPlaneFound() const { return mPlaneFound; }
    [[nodiscard]] bool isModelPlaced() const { return mModelPlaced; }
    [[nodiscard]] bool isModelAvailable() const { return mModelAvailable; }

    // The reset button: the model goes where the screen centre meets the floor; when the centre points
    // at no plane it stays where it is.
    void ResetModelPosition();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void update() override;
    void subscribe();
    void ToggleIndicator(bool visible, engine::Vec3 position);
    [[nodiscard]] bool raycastScreenCentre(engine::Vec3& hit) const;

    ARManager* arManager = nullptr;
    ARSatelliteModelManager* arModelManager = nullptr;
    bool mInAR = false;
    bool mPlaneFound = false;
    bool mModelPlaced = false;
    bool mModelAvailable = false;
    engine::ScopedConnection mToggle, mFound, mLost, mPlaced, mLoadStart, mLoadEnded;
};

} // namespace app
