#pragma once

#include "app/shared/EventManager.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace engine::ui {
class RectTransform;
class Text;
} // namespace engine::ui

namespace app {

// The offline bar: slides down from above the screen with a short message while the app is offline, stays
// a few seconds, and slides back up.
class UIOfflineBar : public engine::Behaviour<UIOfflineBar> {
public:
    engine::ui::RectTransform* offlineBar = nullptr;
    engine::ui::Text* header = nullptr;
    engine::ui::Text* infoText = nullptr;
    float offlineBarTimeout = 3.0f;
    std::string headerHomeScreen = "You are offline.";
    std::string messageHomeScreen = "Limited product features available.";
    std::string headerProductView = "3D model not available offline.";
    std::string messageProductView = "Please go online to download the 3D model.";
    float offlinebarYStart = 0.0f;
    bool isOfflineBarMovedDown = false;
    bool breakBarRoutine = false;
    bool isOfflineBarDisabled = false;

    // What the bar listens to, set by the scene: the connectivity reports and flag, the hub's home view.
    engine::Sink<bool>* connectionUpdates = nullptr;
    std::function<bool()> isOnline;
    engine::Sink<>* homeViewOpened = nullptr;

    void MoveOfflineBar(bool moveDown, bool isProductSelectionScreen);
    void DisableOfflineBar();
    void OnConnectionUpdate(bool connected);
    void OnDataStatus(EventType type, EventStatus status, bool success, const std::string& message);
    void OnHomeViewOpened();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;

    engine::Routine down(bool productTexts);
    engine::Routine up(float timeout);
    [[nodiscard]] float barY();
    void placeBar(float y);
    [[nodiscard]] bool offline() const { return isOnline && !isOnline(); }
    void logShown(bool shown);

    engine::RoutineHandle mRoutine;
    engine::ScopedConnection mConnection, mStatus, mHome;
    bool mLoggedShown = false;
};

} // namespace app
