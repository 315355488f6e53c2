#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Published.h"

namespace app {

// Rolls, pitches and yaws its node like a ship at sea from three sine waves, in the physics step; when the
// motion stops, the rig eases back to rest over backToNormalTime.
class ShakerRig : public engine::Behaviour<ShakerRig> {
public:
    static inline engine::Published<ShakerRig> Instance;
    static constexpr float cycleTime = 120.0f;

    // Shown while the rig is at rest, hidden while it moves.
    engine::Node* externalDevices = nullptr;
    bool active = false;
    // Phase units per second; set by the sea state.
    float speed = 0.0f;
    float backToNormalTime = 1.0f;
    bool deactivated = true;
    bool lerpingBackToNormal = false;
    engine::Vec3 cycleRotation{0.0f};
    float currentTime = 0.0f;
    engine::Vec3 InitRot{0.0f};
    engine::Vec3 cycles{0.166667f, 0.0666667f, 0.125f};
    engine::Vec3 maxRotations{14.0f, 8.0f, 18.0f};
    engine::Vec3 backToNormal{0.0f};

    void SetActive(bool value) { active = value; }

    void remapReferences(const engine::CloneMap& map) override { map.remap(externalDevices); }

private:
    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;
};

} // namespace app
