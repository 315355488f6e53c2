#pragma once

#include "app/shared/ViewerSurroundings.h"
#include "engine/core/Component.h"

namespace app {

// The main scene's answers to what the viewer asks of the screens around it, published in the application
// when it comes to life. The side menu, the navigation hub and a slide panel that covers most of the screen
// cover the viewer (the product view's control panel docked at the side of a wide screen leaves it free,
// the picture moving aside for it); the layout manager says whether the phone layout is on; the product
// view answers for its switches and its background; the AR session answers as it comes.
class MainSurroundings : public engine::Behaviour<MainSurroundings>, public ViewerSurroundings {
public:
    // A slide panel narrower than this share of the screen is docked beside the model.
    static constexpr float DOCKED_SHARE = 0.5f;

    [[nodiscard]] bool viewerCovered() const override;
    [[nodiscard]] bool productScreenShown() const override;
    [[nodiscard]] bool mobileLayout() const override;
    void selectOrbitView() override;
    bool switchToOrbitView() override;

    [[nodiscard]] BackgroundColor backgroundColor() const override;
    [[nodiscard]] engine::Sink<BackgroundColor>* backgroundColorChanges() override;
    void componentViewOff() override;

    [[nodiscard]] engine::Sink<bool>* screenMinimizing() override;
    [[nodiscard]] float minimizedScreenShare() const override;
    [[nodiscard]] float screenSlideSeconds() const override;
    [[nodiscard]] float dockedPanelShare() const override;

    // Between the product view's header and its gesture hint.
    [[nodiscard]] engine::Vec4 safeArea() const override;
    void showProductView() override;

private:
    void awake() override;
    // The slide panel's width as a share of the screen's, or 0 without one.
    [[nodiscard]] static float panelShare();
};

} // namespace app
