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
    // The node last handed to the aiming (the target itself or a band satellite); null before any.
    engine::Node* aimedAt = nullptr;

    void SetSatelliteTargets(const std::vector<bool>& bands);
    void ClearSatelliteTargets();
    void SetSatelliteAsTarget(engine::Node* satellite);
    // The index of the first available satellite the antenna may aim at from the site in force (the first
    // one when no site is given), or -1 when none may be.
    [[nodiscard]] int firstChoosable() const;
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
