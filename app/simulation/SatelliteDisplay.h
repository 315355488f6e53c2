#pragma once

#include "engine/core/Component.h"
#include "engine/core/Published.h"

#include <string>

namespace app {

// The satellite the antenna aims at, as the view shows it: at the aimed satellite's place, its reflectors
// turned to the antenna, drawn with the built-in model of that satellite (resourceFolder + the band key of a
// band satellite, or defaultModel for the scene's own target). The satellite scaler on the same node sizes
// it: tiny in the antenna view, large in the satellite view. Sits below the satellite target node, so it is
// shown exactly while the target is.
class SatelliteDisplay : public engine::Behaviour<SatelliteDisplay> {
public:
    static inline engine::Published<SatelliteDisplay> Instance;

    std::string resourceFolder = "Models/Satellites/";
    std::string defaultModel = "Satellite";

    // The satellite node aimed at: the joint-angle solver's target, else the scene's target.
    [[nodiscard]] engine::Node* aimedSatellite() const;
    // What to call it: the site's current satellite from the north finder for the scene's target, the
    // band for a band satellite.
    [[nodiscard]] std::string displayName() const;
    // The model shown, below this node; null before the first frame or when the resources lack it.
    [[nodiscard]] engine::Node* model() const { return mModel; }

    // Follows the aimed satellite now (the satellite view frames it right away).
    void Follow();

private:
    void awake() override;
    void onDestroy() override;
    void lateUpdate() override;
    void show(const std::string& name);

    engine::Node* mModel = nullptr;
    std::string mShown;
    std::string mProductName;
};

} // namespace app
