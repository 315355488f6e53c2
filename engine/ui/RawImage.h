#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIBehaviour.h"

#include <memory>

namespace engine {
class Texture;
}

namespace engine::ui {

// A texture drawn as it is (product pictures, logos, web snapshots). Native size = the texture's pixels.
class RawImage : public UIBehaviour<RawImage, Graphic> {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void populate(UIMesh& mesh, float alpha) const override;
    [[nodiscard]] Vec2 preferredSize() const override;
};

} // namespace engine::ui
