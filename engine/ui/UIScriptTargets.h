#pragma once

namespace engine {
class ScriptTargets;
}

namespace engine::ui {

class UISystem;

// Lets the tap-node and drag-node script steps aim at UI elements: an element's rectangle on the screen,
// and the element the pointer reaches at a point (the UI's hit test). Returns the provider's id.
int addUIScriptTargets(ScriptTargets& targets, UISystem& ui);

} // namespace engine::ui
