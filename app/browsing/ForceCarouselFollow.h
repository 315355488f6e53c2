#pragma once

#include "engine/core/Component.h"

namespace engine::ui {
class RectTransform;
}

namespace app {

// Keeps the wheel beside a panel that slides sideways (the welcome screen pushed aside by the side menu):
// late in every frame the node's world x = the panel's lower-left offset x x offsetScale + baseX.
class ForceCarouselFollow : public engine::Behaviour<ForceCarouselFollow> {
public:
    engine::ui::RectTransform* transformToFollow = nullptr;
    // World units per canvas unit of offset; 3.5 / 512 in the original set-up.
    float offsetScale = 3.5f / 512.0f;
    float baseX = 100.0f;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void lateUpdate() override;
};

} // namespace app
