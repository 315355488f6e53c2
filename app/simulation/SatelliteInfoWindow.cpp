#include "app/simulation/SatelliteInfoWindow.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace app {

void SatelliteInfoWindow::awake() {
    node().setActive(false);
}

void SatelliteInfoWindow::SetSatelliteInfo(const std::string& Operator, const std::string& Name,
                                           const std::string& Type,
                                           const std::vector<std::string>& Services) {
    if (OperatorField != nullptr) {
        OperatorField->text = Operator;
    }
    if (NameField != nullptr) {
        NameField->text = Name;
    }
    if (TypeField != nullptr) {
        TypeField->text = Type;
    }
    if (ServicesField != nullptr) {
        std::string joined;
        for (std::size_t i = 0; i < Services.size(); ++i) {
            joined += i == 0 ? "" : ",\n";
            joined += Services[i];
        }
        ServicesField->text = joined;
    }
}

void SatelliteInfoWindow::remapReferences(const engine::CloneMap& map) {
    map.remap(OperatorField);
    map.remap(NameField);
    map.remap(TypeField);
    map.remap(ServicesField);
}

} // namespace app
