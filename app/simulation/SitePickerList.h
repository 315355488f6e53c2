#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Node;
}
namespace engine::ui {
class Button;
}

namespace app {

class SkyPlacement;

// The list of places (SitePlaces) a site can be picked from, one button each, and a last one that goes back
// to the site given at start. A pick closes the list.
class SitePickerList : public engine::Behaviour<SitePickerList> {
public:
    // The placement whose sites are picked; the scene's one when null.
    SkyPlacement* sky = nullptr;
    std::vector<engine::ui::Button*> buttons;

    // A hidden list of the given width at the top left of parent (offset by position, y down negative).
    static SitePickerList* build(engine::Node& parent, float width, engine::Vec2 position);

    void pick(int index);
    void open(bool shown);
    [[nodiscard]] bool isOpen() const;

    void remapReferences(const engine::CloneMap& map) override;
};

} // namespace app
