#include "app/shared/UILayoutManager.h"

#include "app/shared/DeviceChange.h"
#include "app/shared/RozerUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace app {

namespace {

engine::Vec2 screenSize() {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

// The outermost canvas above node (the one the screen scales), or null.
engine::ui::Canvas* rootCanvas(const engine::Node& node) {
    engine::ui::Canvas* root = nullptr;
    for (const engine::Node* n = &node; n != nullptr; n = n->parent()) {
        if (auto* c = n->getComponent<engine::ui::Canvas>()) {
            root = c;
        }
    }
    return root;
}

CanvasLayout measureCanvas(const engine::ui::CanvasScaler* scaler, bool phone) {
    CanvasLayout l;
    engine::Vec2 screen = screenSize();
    float scale = scaler != nullptr ? scaler->scaleFactorFor(screen) : 1.0f;
    l.canvasSize = scale > 0.0f ? screen / scale : screen;
    l.phone = phone;
    l.landscape = screen.x >= screen.y;
    l.oneColumn = l.canvasSize.x < UILayoutManager::ONE_COLUMN_WIDTH;
    return l;
}

} // namespace

void UILayoutManager::decide() {
    if (mDecided) {
        return;
    }
    mDecided = true;
    if (UILayoutManager* stored = Instance; stored != nullptr && stored != this) {
        mobileLayout = stored->mobileLayout;
        prevWidth = stored->prevWidth;
    } else {
        app().setTargetFrameRate(60);
        mobileLayout = isPhoneDiagonal(RozerUtils::DeviceDiagonalSizeInInches());
        prevWidth = engine::Screen::width();
    }
    UpdateScale();
    mLayout = measure();
}

void UILayoutManager::awake() {
    decide();
    Instance.publish(*this);
}

const CanvasLayout& UILayoutManager::layout() {
    decide();
    return mLayout;
}

void UILayoutManager::start() {
    if (DeviceChange* watcher = DeviceChange::Instance) {
        mOrientation = watcher->OnOrientationChanged.connect(this, &UILayoutManager::Relayout);
    }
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

CanvasLayout UILayoutManager::measure() const {
    return measureCanvas(getComponent<engine::ui::CanvasScaler>(), mobileLayout);
}

void UILayoutManager::Relayout() {
    refresh(true);
}

void UILayoutManager::refresh(bool force) {
    decide();
    CanvasLayout now = measure();
    if (!force && now == mLayout) {
        return;
    }
    mLayout = now;
    ++mVersion;
    OnLayoutChanged.raise();
}

void UILayoutManager::lateUpdate() {
    int width = engine::Screen::width();
    if (width != prevWidth) {
        prevWidth = width;
        if (!OnScreenSizeChanged.empty()) {
            CheckIsLandscape();
            OnScreenSizeChanged.raise();
        }
    }
    // A height of its own changes the canvas too (a desktop window made taller).
    refresh(false);
}

UILayoutManager* UILayoutManager::of(const engine::Node& node) {
    if (engine::ui::Canvas* root = rootCanvas(node)) {
        if (auto* own = root->getComponent<UILayoutManager>()) {
            return own;
        }
    }
    return Instance;
}

CanvasLayout UILayoutManager::layoutFor(const engine::Node& node) {
    engine::ui::Canvas* root = rootCanvas(node);
    if (root != nullptr) {
        if (auto* own = root->getComponent<UILayoutManager>()) {
            return own->layout();
        }
    }
    // Off the managed canvases (the 3D carousel, a card's world canvas): the screens' layout.
    if (UILayoutManager* published = Instance) {
        return published->layout();
    }
    const engine::ui::CanvasScaler* scaler =
        root != nullptr ? root->getComponent<engine::ui::CanvasScaler>() : nullptr;
    return measureCanvas(scaler, phoneLayout());
}

} // namespace app
