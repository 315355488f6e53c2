#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine::ui {
class Button;
}

namespace app {

// For builds whose desktop has no web view: on the desktop (Windows) role the buttons that lead to the
// portal's pages are locked and say why. This app's desktop shows the pages, so its scene leaves it off.
class DisableWebView : public engine::Behaviour<DisableWebView> {
public:
    bool disableForWindowsDevices = false;
    engine::Color lightGray{0.75f, 0.75f, 0.75f, 1.0f};
    engine::ui::Button* catalogueButton = nullptr;
    engine::ui::Button* catalogueSideButton = nullptr;
    engine::ui::Button* productDetailsBtn = nullptr;
    std::string catalogueError = "Catalogue unavailable";
    std::string prdDetailsError = "No Details available";

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;
};

} // namespace app
