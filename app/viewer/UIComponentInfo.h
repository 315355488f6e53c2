#pragma once

#include "app/shared/BackgroundColor.h"
#include "app/viewer/LabelLayout.h"
#include "app/viewer/ScreenAnchor.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
namespace ui {
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Toggle;
} // namespace ui
} // namespace engine

namespace app {

class ComponentInfo;

// The label of one component marker: a caption on a pill, joined by a thin line to a dot on the marker,
// following the marker on the screen. Tapping the pill chooses the component. It is hidden while its
// marker is behind the camera or off the screen, and fades when there is no room for it.
class UIComponentInfo : public engine::Behaviour<UIComponentInfo> {
public:
    engine::Weak<ComponentInfo> InfoComponent;
    engine::Camera* Camera = nullptr;
    engine::ui::Canvas* Canvas = nullptr;
    std::string header;
    std::vector<std::string> infoText;
    engine::ui::RectTransform* rect = nullptr;

    // The label's parts, set in its template.
    engine::ui::Toggle* toggle = nullptr;
    engine::ui::RectTransform* pill = nullptr;
    engine::ui::Image* pillImage = nullptr;
    engine::ui::Text* caption = nullptr;
    engine::ui::RectTransform* line = nullptr;
    engine::ui::RectTransform* dot = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    float padding = 12.0f;
    engine::Color pillColor{1.0f};
    engine::Color chosenPillColor{1.0f};
    engine::Color captionColor{0.2f, 0.2f, 0.2f, 1.0f};
    engine::Color chosenCaptionColor{0.2f, 0.2f, 0.2f, 1.0f};
    // The line and the dot: dark on the white background, light on the grey one.
    engine::Color onWhite{0.17f, 0.21f, 0.24f, 1.0f};
    engine::Color onGrey{1.0f};
    float fadeTime = 0.15f;

    void TextUpdate();
    // Where the marker stands on the screen now; the label's own rectangle moves there.
    ScreenAnchor Follow();
    // The pill's size as drawn.
    [[nodiscard]] engine::Vec2 pillSize() const;
    // Puts the pill where the layout placed it (or fades it out), draws the line to it.
    void Place(const LabelPlacement& placement, bool anchorVisible);
    void SetBackground(BackgroundColor color);
    [[nodiscard]] bool isOn() const;
    // The spot the layout gave it last.
    int spot = -1;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void onEnable() override;
    void update() override;

    float mTargetAlpha = 0.0f;
};

} // namespace app
