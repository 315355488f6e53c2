#include "app/screens/DesktopShortcuts.h"

#include "app/screens/UIManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace app {

using engine::Input;
using engine::Key;

void DesktopShortcuts::update() {
    bool ctrl = Input::getKey(Key::LeftCtrl) || Input::getKey(Key::RightCtrl);
    if (ctrl && Input::getKeyDown(Key::Q)) {
        engine::Log::info("Quit (Ctrl+Q)");
        app().quit(0);
        return;
    }
    if (!Input::getKeyDown(Key::Escape)) {
        return;
    }
    // A focused text field takes Escape for itself.
    if (auto* ui = app().find<engine::ui::UISystem>(); ui != nullptr && ui->events().selected() != nullptr) {
        return;
    }
    if (UIManager* hub = UIManager::Instance) {
        hub->Back();
    }
}

} // namespace app
