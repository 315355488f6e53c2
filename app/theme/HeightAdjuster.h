#pragma once

#include "engine/core/Component.h"

namespace engine::ui {
class RectTransform;
}

namespace app {

// Keeps its rectangle as high as its target's content needs and no higher than it was made (a drop-down
// that shrinks to its few results).
class HeightAdjuster : public engine::Behaviour<HeightAdjuster> {
public:
    engine::ui::RectTransform* self = nullptr;
    engine::ui::RectTransform* target = nullptr;
    float maxHeight = 0.0f;
    float heightOffset = 2.0f;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void lateUpdate() override;
};

} // namespace app
