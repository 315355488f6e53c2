#pragma once

#include "engine/core/Component.h"

namespace app {

// Faces Target when first started, and then keeps turning towards it in every physics step unless
// JustOnStart is set.
class AlwaysFace : public engine::Behaviour<AlwaysFace> {
public:
    engine::Node* Target = nullptr;
    float Speed = 1.0f;
    bool JustOnStart = false;

    void remapReferences(const engine::CloneMap& map) override { map.remap(Target); }

private:
    void start() override;
    void fixedUpdate() override;
    [[nodiscard]] engine::Quat facing() const;
};

} // namespace app
