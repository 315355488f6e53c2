/*
 * Answers for one screen point by casting it into the listed canvases in turn and stopping at the
 * first that returns a hit.
 */
#include "app/ar/BlockingUIDetection.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace app {

bool BlockingUIDetection::UIHitCheck(engine::Vec2 touchPosition) const {
    // With no canvas listed, a touch counts as clear of the controls, and the log says why.
    if (uiHitTesters.empty()) {
        engine::Log::warning(
            "BlockingUIDetection: no UI hit tester is set, so UI elements cannot be detected");
        return false;
    }
    const engine::Vec2 screen{static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    for (engine::ui::Canvas* canvas : uiHitTesters) {
        // Empty entries in the list are skipped.
        if (canvas != nullptr &&
            !engine::ui::EventSystem::raycastCanvas(*canvas, touchPosition, screen).empty()) {
            return true;
        }
    }
    return false;
}

void BlockingUIDetection::remapReferences(const engine::CloneMap& map) {
    map.remap(uiHitTesters);
}

} // namespace app
