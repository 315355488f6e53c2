#pragma once

#include "app/shared/UIScreen.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

#include <functional>

namespace engine {
class MobileWebView;
}

namespace app {

class SyncAPI;

// The screen that hosts the portal's pages on phones and tablets: the mobile web view covers its rectangle,
// follows it while it slides aside and back, and fades with it. Hiding the screen closes the page, unless
// the login overlay is what hides it.
class UIWebView : public engine::ui::UIBehaviour<UIWebView, UIScreen> {
public:
    // The hub's: whether its login overlay is up, and maximising its current screen.
    std::function<bool()> loginScreenShown;
    std::function<void()> maximizeCurrentScreen;

    void Init() override;
    void Minimize(float screenPosition, MoveDoneCallback onTransitionDone, float transitionTime,
                  StepCallback onTransitionStep) override;
    void Maximize(MoveDoneCallback onTransitionDone, float transitionTime,
                  StepCallback onTransitionStep) override;
    // Asks the hub to bring the current screen back.
    void Maximize();
    void Hide(ScreenTransition transitionType, DoneCallback onTransitionDone,
              float transititionTime) override;

private:
    // After the frame's routines, which fade the screen.
    void lateUpdate() override;
    void onDisable() override;
    StepCallback refitting(StepCallback step) const;
    [[nodiscard]] engine::MobileWebView* mobileWebView() const;

    engine::Weak<SyncAPI> mSync;
};

} // namespace app
