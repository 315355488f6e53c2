#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace app {

// The panel with the current satellite's operator, name, type and services. It starts hidden: the product
// view shows it with the satellite view.
class SatelliteInfoWindow : public engine::Behaviour<SatelliteInfoWindow> {
public:
    engine::ui::Text* OperatorField = nullptr;
    engine::ui::Text* NameField = nullptr;
    engine::ui::Text* TypeField = nullptr;
    engine::ui::Text* ServicesField = nullptr;

    void SetSatelliteInfo(const std::string& Operator, const std::string& Name, const std::string& Type,
                          const std::vector<std::string>& Services);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
};

} // namespace app
