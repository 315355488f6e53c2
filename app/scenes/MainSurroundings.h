#pragma once

#include "app/shared/ViewerSurroundings.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace app {

class ARManager;

// The main scene's answers to what the viewer asks of the screens around it, published in the application
// when it comes to life. The slide panel, the side menu and the navigation hub cover the viewer; the layout
// manager says whether the phone layout is on; the product view's AR switch and the AR session answer here
// as they come.
class MainSurroundings : public engine::Behaviour<MainSurroundings>, public ViewerSurroundings {
public:
    // The AR session manager of the scene (set by the scene builder).
    engine::Weak<ARManager> arManager;

    [[nodiscard]] bool viewerCovered() const override;
    [[nodiscard]] bool productScreenShown() const override;
    [[nodiscard]] bool mobileLayout() const override;
    // Between the product view's header and its gesture hint.
    [[nodiscard]] engine::Vec4 safeArea() const override;
    void showProductView() override;
    void toggleAR(bool on) override;
    [[nodiscard]] engine::Camera* arCamera() const override;

private:
    void awake() override;
};

} // namespace app
