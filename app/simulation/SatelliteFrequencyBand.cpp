#include "app/simulation/SatelliteFrequencyBand.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/render/ParticleSystem.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(SatelliteFrequencyBand, particleColors, tipPS, Lband, Sband, Cband, Xband, KuBand,
                           KaBand);

void SatelliteFrequencyBand::remapReferences(const engine::CloneMap& map) {
    map.remap(tipPS);
}

void SatelliteFrequencyBand::awake() {
    Instance.publish(*this);
    bands = {Lband, Sband, Cband, Xband, KuBand, KaBand};
}

void SatelliteFrequencyBand::onDestroy() {
    Instance.withdraw(*this);
}

void SatelliteFrequencyBand::SetTipPSColor(int clrNr) {
    if (tipPS == nullptr || clrNr < 0 || static_cast<std::size_t>(clrNr) >= particleColors.size()) {
        return;
    }
    tipPS->startColor = particleColors[static_cast<std::size_t>(clrNr)];
}

} // namespace app
