#include "app/ar/UIARPlaneSearch.h"

#include "app/widgets/RotateSpinner.h"

namespace app {

void UIARPlaneSearch::onEnable() {
    if (spinner != nullptr) {
        spinner->setEnabled(true);
    }
}

void UIARPlaneSearch::onDisable() {
    if (spinner != nullptr) {
        spinner->setEnabled(false);
    }
}

void UIARPlaneSearch::remapReferences(const engine::CloneMap& map) {
    map.remap(spinner);
}

} // namespace app
