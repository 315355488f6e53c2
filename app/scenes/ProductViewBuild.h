#pragma once

// What the product view's builders hand to each other: the screen, its chrome (which fades while idle), its
// kit, and the panel's place. ProductViewBuilder.cpp makes the screen and calls the others: the control
// panel (ControlPanelBuilder.cpp), the cards over the 3D view (ProductViewCardsBuilder.cpp) and the labels
// of components (ComponentLabelsBuilder.cpp).

#include "app/scenes/MainScreens.h"
#include "app/scenes/ProductViewKit.h"

namespace engine {
class Node;
}

namespace app {

class UIProductViewScreen;

struct ProductViewBuild {
    MainScreens& s;
    ProductViewKit pv;
    engine::Node* screen = nullptr; // the product view's root
    engine::Node* chrome = nullptr; // header and hints; fades while the viewer is idle
    UIProductViewScreen* view = nullptr;
    // The control panel: its width (the card's) and the margin around it, canvas units.
    float panelWidth = 320.0f;
    float panelMargin = 24.0f;
    float headerHeight = 96.0f;
};

void buildControlPanel(ProductViewBuild& b);
void buildProductViewCards(ProductViewBuild& b);
void buildComponentLabels(ProductViewBuild& b);

} // namespace app
