#pragma once

#include "engine/core/Component.h"

namespace app {

class RotateSpinner;

// The spinner of the floor search: it turns while this component is enabled (its hint box is shown).
class UIARPlaneSearch : public engine::Behaviour<UIARPlaneSearch> {
public:
    RotateSpinner* spinner = nullptr;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void onEnable() override;
    void onDisable() override;
};

} // namespace app
