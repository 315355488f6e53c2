#include "app/ar/ARDesktopSwitch.h"

#include "app/ar/ARManager.h"
#include "app/viewer/CameraManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace app {

namespace {
bool typing() {
    const auto* events = engine::ui::EventSystem::current();
    const engine::Node* selected = events != nullptr ? events->selected() : nullptr;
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
    if (engine::Input::getKeyDown(engine::Key::A) && !typing()) {
        toggle();
    }
}

bool ARDesktopSwitch::toggle() {
    auto* cameras = CameraManager::Instance();
    if (cameras == nullptr || arManager == nullptr) {
        return false;
    }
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
