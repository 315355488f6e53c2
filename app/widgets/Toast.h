#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
} // namespace engine::ui

namespace app {

// A short message for the user: a pill at the top centre of its canvas, the app's secondary colour with a
// white caption, shown for showSeconds and then faded out over fadeSeconds. A new message replaces the one
// shown and starts over. It never takes the pointer.
class Toast : public engine::Behaviour<Toast> {
public:
    engine::ui::RectTransform* pill = nullptr;
    engine::ui::Text* label = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    float showSeconds = 2.0f;
    float fadeSeconds = 0.3f;
    // Space beside the caption inside the pill, and the least the pill keeps from the canvas's edges.
    float padding = 16.0f;
    float margin = 16.0f;

    void Show(const std::string& text);
    [[nodiscard]] bool shown() const { return mShowing; }
    [[nodiscard]] const std::string& text() const;

    // Builds a toast under a full-screen rectangle of a canvas: the pill (height, font size and distance
    // from the top in canvas units), its caption and the fade. Hidden until the first message.
    static Toast* create(engine::Node& parent, float fontSize = 15.0f, float height = 40.0f,
                         float top = 24.0f);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void update() override;
    void fit();

    float mShownFor = 0.0f;
    bool mShowing = false;
};

} // namespace app
