#pragma once

#include "app/shared/EventManager.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

namespace app {

// The error pop-up of the data events: the start-up variant, whose buttons run the launch again, for a
// failed sync or record read; the regular variant, whose buttons lead home, for a failed archive download.
class UIPopupEvents : public engine::Behaviour<UIPopupEvents> {
public:
    engine::Node* popupEvent = nullptr;
    engine::ui::Text* popupMessage = nullptr;
    // [0] the start-up variant, [1] the regular variant.
    std::array<engine::Node*, 2> backgrounds{};
    std::array<engine::Node*, 2> buttonParents{};
    std::vector<engine::ui::Button*> dismissPopupButtons;
    // The launch's RetryCleanConnectionRequest, and the hub's ShowWelcomeScreen (set by the scene).
    std::function<void()> retryLaunch;
    std::function<void()> showWelcomeScreen;
    bool toGoWelcomeScreen = false;

    void OnDataStatus(EventType type, EventStatus status, bool success, const std::string& message);
    void SetPopupEvent(const std::string& info, bool useRegularPopup);
    void DismissPopupEvent();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;

    engine::ScopedConnection mStatus;
    bool mShown = false;
};

} // namespace app
