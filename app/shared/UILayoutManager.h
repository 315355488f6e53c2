#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Published.h"

namespace app {

// Decides once per run between the phone layout (a screen diagonal of at most 6 inches) and the tablet
// layout, gives the canvas scaler on its node the matching reference resolution, and announces changes of
// the screen width. The screens and the layout components of single elements read it.
class UILayoutManager : public engine::Behaviour<UILayoutManager> {
public:
    static inline engine::Published<UILayoutManager, engine::Wins::Last> Instance;
    static constexpr float PHONE_DIAGONAL_INCHES = 6.0f;

    engine::Vec2 tabletResolution{1024.0f, 768.0f};
    engine::Vec2 mobileResolution{412.0f, 732.0f};
    bool mobileLayout = false;
    bool isLandscape = true;
    int prevWidth = 0;

    engine::Event<UILayoutManager> OnScreenSizeChanged;

    void UpdateScale();
    void CheckIsLandscape();

    // The phone layout of the running scene; false without a manager.
    [[nodiscard]] static bool phoneLayout() { return Instance != nullptr && Instance->mobileLayout; }
    // Landscape as last determined; from the screen without a manager.
    [[nodiscard]] static bool landscape();

private:
    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;
};

} // namespace app
