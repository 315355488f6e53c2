#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace app {

class ProductInformation;
class SatelliteInfoWindow;

// The product's own information in the product view: the button to its web page, shown when the product
// has a page, and its short description where the scene gives a label for it.
class UIBasicProductInformation : public engine::Behaviour<UIBasicProductInformation> {
public:
    engine::ui::Text* productNameLabel = nullptr; // written by the connection handler, not here
    engine::Node* productInfoButton = nullptr;
    SatelliteInfoWindow* satInfo = nullptr;
    engine::ui::Text* productDetailsLabel = nullptr;
    engine::Weak<ProductInformation> currentInformation;

    void OnModelChanged(engine::Node* model);
    void OnViewProductInformation();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void subscribe();

    engine::ScopedConnection mModelChanged;
};

} // namespace app
