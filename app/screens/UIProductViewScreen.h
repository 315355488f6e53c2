#pragma once

#include "app/screens/UIScreen.h"
#include "app/shared/EventManager.h"
#include "engine/core/Event.h"
#include "engine/core/Published.h"
#include "engine/ui/UIBehaviour.h"

#include <string>

namespace engine {
class Node;
}

namespace app {

class UILoading;

// The screen in front of which the product's 3D model is shown. It keeps the product view's working layout
// and its start view, shows a loading indicator while a model is read or an archive downloads, and passes
// every new model on to its own listeners.
class UIProductViewScreen : public engine::ui::UIBehaviour<UIProductViewScreen, UIScreen> {
public:
    // The first one created.
    static inline engine::Published<UIProductViewScreen, engine::Wins::First> Instance;

    UILoading* loadingUI = nullptr;     // while a model is being read
    UILoading* downloadingUI = nullptr; // while a model archive downloads
    engine::Node* activeView = nullptr;
    engine::Node* startView = nullptr; // carries a UIStartView

    bool isInitialized = false;

    // Raised with every new model, after the screen has taken it in.
    engine::Event<UIProductViewScreen, engine::Node*> OnModelChanged;

    void Init() override;
    // Called by the hub after a faded show.
    void OnShowStart();
    void ShowARMode();
    void ShowOrbitMode();
    void ToggleCameraMode(bool toggle);
    void OnModelChangedCallback(engine::Node* model);
    void InitiateLoad(EventType type, EventStatus state, bool isSuccess, const std::string& msg);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onDestroy() override;
    void showWorkingView();
    void stopIndicators();

    engine::ScopedConnection mModelChanged;
    engine::ScopedConnection mDataEvents;
};

} // namespace app
