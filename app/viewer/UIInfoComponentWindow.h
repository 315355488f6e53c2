#pragma once

#include "app/shared/ViewerSurroundings.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine::ui {
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine::ui

namespace app {

// The info window of the chosen component: its name and its bullet points, each after a bullet and
// separated by an empty line. The window grows with its text up to maxHeight and scrolls beyond; on the
// phone layout it stands at mobilePosition.
class UIInfoComponentWindow : public engine::Behaviour<UIInfoComponentWindow> {
public:
    engine::ui::Text* SatellitePartField = nullptr;
    engine::ui::Text* BulletTextField = nullptr;
    engine::Vec2 mobilePosition{0.0f};
    bool useMobilePosition = true;

    // Layout, set in the scene: the scroll view and its content; the space above and below the body text.
    engine::ui::ScrollRect* scroll = nullptr;
    engine::ui::RectTransform* content = nullptr;
    float headerHeight = 56.0f;
    float footerHeight = 16.0f;
    float maxHeight = 360.0f;
    std::string emptyText = "No further details for this part.";

    void SetSatelliteInfo(const std::string& name, const std::vector<std::string>& bulletPoints);
    // The body text for those bullet points.
    [[nodiscard]] static std::string bulletText(const std::vector<std::string>& bulletPoints);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void onEnable() override;
    void fit();
};

} // namespace app
