#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Published.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace app {

// On a band-capable product: which of the bands L, S, C, X, Ku and Ka it supports, and the colours of the
// radio-signal particles per chosen satellite.
class SatelliteFrequencyBand : public engine::Behaviour<SatelliteFrequencyBand> {
public:
    static inline engine::Published<SatelliteFrequencyBand> Instance;

    std::vector<engine::Color> particleColors;
    engine::ParticleSystem* tipPS = nullptr;
    // The six flags in band order, built at creation.
    std::vector<bool> bands;
    bool Lband = false;
    bool Sband = false;
    bool Cband = false;
    bool Xband = false;
    bool KuBand = false;
    bool KaBand = false;

    void SetTipPSColor(int clrNr);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onDestroy() override;
};

} // namespace app
