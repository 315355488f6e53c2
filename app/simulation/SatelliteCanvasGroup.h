#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
class Text;
} // namespace engine::ui

namespace app {

class SatelliteDisplay;

// The satellite's name on the screen, on an overlay canvas. In the antenna view a small label stands above
// the (tiny) satellite where it is seen, with a line down to it; its alpha is the one the satellite scaler
// gives, so it fades as the satellite grows. In the satellite view, where that label has faded, the name
// stands as a caption under the satellite instead, so the user always knows which satellite is shown.
class SatelliteCanvasGroup : public engine::Behaviour<SatelliteCanvasGroup> {
public:
    SatelliteDisplay* display = nullptr;
    engine::ui::CanvasGroup* labelGroup = nullptr; // the label above the satellite
    engine::ui::RectTransform* label = nullptr;
    engine::ui::Text* labelText = nullptr;
    engine::ui::CanvasGroup* captionGroup = nullptr; // the caption under it in the satellite view
    engine::ui::RectTransform* caption = nullptr;
    engine::ui::Text* captionText = nullptr;
    // While this is shown (a card that names the satellite already), the caption stays away.
    engine::Node* nameShownBy = nullptr;
    // Canvas units between the satellite and the label's line, and between the satellite and the caption.
    float gap = 6.0f;

    // The current satellite's name into both texts.
    void SetName();
    [[nodiscard]] float labelAlpha() const;

    // Builds the label and the caption under an overlay canvas's node.
    static SatelliteCanvasGroup* create(engine::Node& canvas, SatelliteDisplay& display);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;
    void lateUpdate() override;
    void onAlpha(float alpha);

    float mAlpha = 1.0f;
    engine::ScopedConnection mAlphaListener;
    engine::ScopedConnection mIndexListener;
};

} // namespace app
