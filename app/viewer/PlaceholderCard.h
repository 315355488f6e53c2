#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
} // namespace engine::ui

namespace app {

// The card the product's picture is shown on while its 3D model cannot be had (offline, not on the device):
// the picture on a white card with rounded corners, centred on the view's own background, and a caption
// that says why. The model manager shows the picture node and gives it a size delta of (1, height ÷ width);
// the card reads that as the picture's aspect and sizes the picture and itself to fit the screen.
class PlaceholderCard : public engine::Behaviour<PlaceholderCard> {
public:
    static constexpr const char* CAPTION =
        "Offline: showing the picture; the 3D model downloads when you are online";

    engine::Node* picture = nullptr; // the model manager's placeholder image
    engine::ui::Image* background = nullptr;
    engine::ui::Text* caption = nullptr;
    float padding = 16.0f;
    float margin = 24.0f;
    float maxPictureWidth = 560.0f;
    float captionHeight = 44.0f;

    // Builds the card under a full-screen rectangle of an overlay canvas; returns the picture's node for the
    // model manager (hidden until a picture is shown).
    static PlaceholderCard* create(engine::Node& parent);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void lateUpdate() override;

    float mAspect = 1.0f; // picture height ÷ width
};

} // namespace app
