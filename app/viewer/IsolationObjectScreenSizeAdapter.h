#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace app {

class IsolationObject;

// Gives an isolation object one framing for the phone layout and another for the tablet layout.
class IsolationObjectScreenSizeAdapter : public engine::Behaviour<IsolationObjectScreenSizeAdapter> {
public:
    IsolationObject* isoObject = nullptr;
    float orbitDistanceTablet = 1.0f;
    float orbitDistanceMobile = 1.0f;
    engine::Vec2 orbitXYTablet{0.0f, 30.0f};
    engine::Vec2 orbitXYMobile{0.0f, 30.0f};
    engine::Vec3 orbitCenterTablet{0.0f};
    engine::Vec3 orbitCenterMobile{0.0f};

    // Copies the layout's set into the isolation object.
    void Apply();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
};

} // namespace app
