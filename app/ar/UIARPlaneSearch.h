#pragma once

#include "engine/core/Component.h"

namespace app {

class UILoading;

// The spinner of the floor search: it runs while this component is enabled (its hint box is shown).
class UIARPlaneSearch : public engine::Behaviour<UIARPlaneSearch> {
public:
    UILoading* spinner = nullptr;

    void remapReferences(const engine::CloneMap& map) override;

private:
    // Also when first started: a builder that sets the spinner after adding this component to a live
    // scene has missed its first onEnable.
    void start() override { onEnable(); }
    void onEnable() override;
    void onDisable() override;
};

} // namespace app
