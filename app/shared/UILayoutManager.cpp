#include "app/shared/UILayoutManager.h"

#include "app/shared/RozerUtils.h"
#include "engine/core/Application.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace app {

void UILayoutManager::awake() {
    if (UILayoutManager* stored = Instance) {
        mobileLayout = stored->mobileLayout;
        prevWidth = stored->prevWidth;
    } else {
        app().setTargetFrameRate(60);
        mobileLayout = RozerUtils::DeviceDiagonalSizeInInches() <= PHONE_DIAGONAL_INCHES;
        prevWidth = engine::Screen::width();
    }
    Instance.publish(*this);
    UpdateScale();
}

void UILayoutManager::onDestroy() {
    Instance.withdraw(*this);
}

void UILayoutManager::UpdateScale() {
    if (auto* scaler = getComponent<engine::ui::CanvasScaler>()) {
        scaler->referenceResolution = mobileLayout ? mobileResolution : tabletResolution;
    }
    CheckIsLandscape();
}

void UILayoutManager::CheckIsLandscape() {
    isLandscape = engine::Screen::width() >= engine::Screen::height();
}

bool UILayoutManager::landscape() {
    if (Instance != nullptr) {
        return Instance->isLandscape;
    }
    return engine::Screen::width() >= engine::Screen::height();
}

void UILayoutManager::lateUpdate() {
    int width = engine::Screen::width();
    if (width == prevWidth) {
        return;
    }
    prevWidth = width;
    if (!OnScreenSizeChanged.empty()) {
        CheckIsLandscape();
        OnScreenSizeChanged.raise();
    }
}

} // namespace app
