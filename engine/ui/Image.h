#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIBehaviour.h"

#include <memory>

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class FillOrigin { Bottom, Right, Top, Left };

// A sprite (or a plain colour without one), drawn whole, nine-sliced by the sprite's border, or filled:
// a radial fill sweeps fillAmount of a full turn from fillOrigin (a progress circle).
class Image : public UIBehaviour<Image, Graphic> {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Top;
    bool fillClockwise = true;
    bool preserveAspect = false;

    [[nodiscard]] float fillAmount() const { return mFillAmount; }
    void setFillAmount(float v);

    void populate(UIMesh& mesh, float alpha) const override;
    [[nodiscard]] Vec2 preferredSize() const override;

private:
    void populateFilled(UIMesh& mesh, Color c) const;
    void populateSliced(UIMesh& mesh, Color c) const;

    float mFillAmount = 1.0f;
};

} // namespace engine::ui
