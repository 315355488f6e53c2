/*
 * Polls the A key on each update and hands the mode change to CameraManager, using ARManager to
 * learn the current mode and the support answer. start() can request that answer, which arrives
 * later, so an early press may do nothing but log.
 */
#include "app/ar/ARDesktopSwitch.h"

#include "app/ar/ARManager.h"
#include "app/viewer/CameraManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"

namespace app {

namespace {
// Each step passes null on, so no UI system, no selection or a selection without a text field all
// mean not typing.
bool typing(engine::Application& application) {
    auto* ui = application.find<engine::ui::UISystem>();
    const engine::Node* selected = ui != nullptr ? ui->events().selected() : nullptr;
    const auto* field = selected != nullptr ? selected->getComponent<engine::ui::InputField>() : nullptr;
    return field != nullptr && field->isFocused();
}
} // namespace

void ARDesktopSwitch::start() {
    if (checkSupportAtStart && arManager != nullptr) {
        arManager->CheckARSupport();
    }
}

void ARDesktopSwitch::update() {
    if (engine::Input::getKeyDown(engine::Key::A) && !typing(app())) {
        toggle();
    }
}

bool ARDesktopSwitch::toggle() {
    auto* cameras = CameraManager::Instance();
    if (cameras == nullptr || arManager == nullptr) {
        return false;
    }
    // Leaving is tested before support, so the switch back to 3D does not depend on the support
    // answer.
    if (arManager->IsInARMode()) {
        cameras->ToggleCameraSettings(CameraMode::orbit, true);
        return true;
    }
    if (!arManager->isARSupported()) {
        engine::Log::info(arManager->hasCheckedForARSupport() ? "AR is not available on this device"
                                                              : "AR support is still being checked");
        return false;
    }
    cameras->ToggleCameraSettings(CameraMode::ar, true);
    return true;
}

void ARDesktopSwitch::remapReferences(const engine::CloneMap& map) {
    map.remap(arManager);
}

} // namespace app
