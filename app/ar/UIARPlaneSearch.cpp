/*
 * Ties the spinner to this component's enabled state, and does nothing while no spinner is set.
 */
#include "app/ar/UIARPlaneSearch.h"

#include "app/content/UILoading.h"

namespace app {

void UIARPlaneSearch::onEnable() {
    if (spinner != nullptr) {
        spinner->StartLoading();
    }
}

void UIARPlaneSearch::onDisable() {
    if (spinner != nullptr) {
        spinner->StopLoading();
    }
}

void UIARPlaneSearch::remapReferences(const engine::CloneMap& map) {
    map.remap(spinner);
}

} // namespace app
