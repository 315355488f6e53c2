#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>

namespace engine {
class Animator;
class Texture;
namespace ui {
class GridLayoutGroup;
class RawImage;
class Text;
} // namespace ui
} // namespace engine

namespace app {

class ModelInfo;

// One button of the product list's grid: the product's picture and name. The grid keeps only as many as
// it shows and hands each the product of its cell (Bind) as the list scrolls or filters.
class UIModalProductSelector : public engine::Behaviour<UIModalProductSelector> {
public:
    bool modelIsStoredInCache = false;
    int index = -1;
    engine::ui::Text* productText = nullptr;
    engine::ui::RawImage* image = nullptr;
    // Shown, like the carousel's note, while the product can be neither loaded from the device nor fetched.
    engine::Node* offlineNote = nullptr;
    std::function<void(int, bool)> onSelected;
    engine::Animator* animator = nullptr;
    engine::ui::GridLayoutGroup* glg = nullptr;
    bool subbed = false;

    static constexpr float PICTURE_SHARE = 0.6f; // of the cell's height
    static constexpr float UNAVAILABLE_ALPHA = 0.3f;

    // Shows record (at index of the records) with its picture, dimmed when it is unavailable offline.
    void Bind(int recordIndex, const ModelInfo& record, std::shared_ptr<engine::Texture> picture,
              bool online);
    void ChangeImageSize();
    void OnProductSelected();

    // The picture's size in a rectangle of size rect, for a texture of that size, at most maxHeight high.
    [[nodiscard]] static engine::Vec2 fitPicture(engine::Vec2 rect, engine::Vec2 texture, float maxHeight);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    engine::Routine ChangeImageSizeRoutine();
    void applyAlpha(bool online);
};

} // namespace app
