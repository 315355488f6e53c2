#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <vector>

namespace app {

// The registry of aim points: its own node is the default satellite target; for band-capable products it
// also holds one satellite node per band (L, S, C, X, Ku, Ka) and the list of those the product supports.
class SatelliteTarget : public engine::Behaviour<SatelliteTarget> {
public:
    // The target node itself, registered at creation.
    static inline engine::Node* Target = nullptr;
    // The scene's SatelliteTarget, looked up on first use and kept.
    static SatelliteTarget* Instance();
    // Whether the target node should be visible (the antenna is tracking).
    [[nodiscard]] static bool ShouldBeActive() { return sShouldBeActive; }
    static void SetShouldBeActive(bool value);

    engine::Node* lookAt = nullptr;
    bool useMultipleSatellites = false;
    std::vector<engine::Node*> satelliteTargets;
    std::vector<engine::Node*> availableSatelliteTargets;

    void SetSatelliteTargets(const std::vector<bool>& bands);
    void ClearSatelliteTargets();
    void SetSatelliteAsTarget(engine::Node* satellite);
    void ResetSat(engine::Node* model);
    void OnCameraModeChanged(bool isOrbitMode);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void onDestroy() override;

    static inline bool sShouldBeActive = false;
    engine::ScopedConnection mModelChanged;
    engine::ScopedConnection mCameraMode;
};

} // namespace app
