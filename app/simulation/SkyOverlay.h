#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace engine {
class Node;
}

namespace app {

class PointingFeed;
class PointingPlot;
class SitePickerList;
class SkyInfoCard;

// The sky's pieces over the 3D view while a tracking antenna is shown: the site and look-angle card with
// its site picker (when a site is given, or with the chart), and the live pointing chart, which the P key
// shows and hides (hidden at first). On a screen held upright the chart sits at the bottom, so that the
// card and the chart leave the model in view.
class SkyOverlay : public engine::Behaviour<SkyOverlay> {
public:
    SkyInfoCard* card = nullptr;
    SitePickerList* picker = nullptr;
    PointingPlot* plot = nullptr;
    PointingFeed* feed = nullptr;
    engine::Node* content = nullptr;
    bool plotShown = false;
    // Whether the screen shows the product view; always when unset.
    std::function<bool()> viewShown;

    // Builds the pieces under a full-screen rectangle of a canvas, `top` canvas units under its top edge.
    static SkyOverlay* create(engine::Node& parent, float top);

    void togglePlot();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void update() override;
    // Under the card on a wide screen; at the bottom on a screen held upright, clear of the model.
    void placePlot();

    float mTop = 0.0f;
    int mLayout = -1;
};

} // namespace app
