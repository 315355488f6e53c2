#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Published.h"

#include <functional>
#include <string>

namespace engine {
class Node;
namespace ui {
class Text;
}
} // namespace engine

namespace app {

class PointingFeed;
class PointingPlot;
class SitePickerList;
class SkyInfoCard;

// The sky's pieces over the 3D view while a tracking antenna is shown: the site and look-angle card with
// its site picker (when a site is given, or with the chart), and the live pointing chart, hidden at first
// (the product view's panel switch, with P as its key, shows it). On a screen held upright the chart sits at
// the bottom, so that the card and the chart leave the model in view.
class SkyOverlay : public engine::Behaviour<SkyOverlay> {
public:
    static inline engine::Published<SkyOverlay, engine::Wins::First> Instance;

    SkyInfoCard* card = nullptr;
    SitePickerList* picker = nullptr;
    PointingPlot* plot = nullptr;
    PointingFeed* feed = nullptr;
    engine::Node* content = nullptr;
    bool plotShown = false;
    // Whether the screen shows the product view; always when unset.
    std::function<bool()> viewShown;
    // A short text of the site in force, kept up to date here (the panel's site row).
    engine::ui::Text* siteText = nullptr;

    // Raised when the chart is shown or hidden.
    engine::Event<SkyOverlay, bool> OnPlotShown;

    // Builds the pieces under a full-screen rectangle of a canvas, `top` canvas units under its top edge.
    static SkyOverlay* create(engine::Node& parent, float top);

    void showPlot(bool shown);
    void togglePlot();
    // Opens the site picker, or closes it when open.
    void togglePicker();
    // "North Sea", or the site's degrees when it has no place name.
    [[nodiscard]] static std::string shortSiteText();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void update() override;
    // Under the card on a wide screen; at the bottom on a screen held upright, clear of the model.
    void placePlot();

    float mTop = 0.0f;
    int mLayout = -1;
};

} // namespace app
