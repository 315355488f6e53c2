#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Published.h"

namespace engine {
class Node;
}

namespace app {

// What the screens are laid out for: the canvas in canvas units, the layout chosen at start, and how the
// canvas stands now.
struct CanvasLayout {
    engine::Vec2 canvasSize{1024.0f, 768.0f};
    bool phone = false;
    bool landscape = true;
    // Narrower than UILayoutManager::ONE_COLUMN_WIDTH: one column, the narrow type scale, 16-unit margins.
    // A phone upright, whatever its layout: the 6-inch rule gives the larger phones the tablet layout.
    bool oneColumn = false;

    bool operator==(const CanvasLayout&) const = default;
};

// Decides once per run between the phone layout (a screen diagonal of at most 6 inches) and the tablet
// layout, gives the canvas scaler on its node the matching reference resolution, and announces changes of
// the screen: OnScreenSizeChanged when its width changes, OnLayoutChanged after anything the screens are
// laid out for changed (a resized window, a turned device, a forced re-layout). The layout components of
// single elements listen to OnLayoutChanged.
class UILayoutManager : public engine::Behaviour<UILayoutManager> {
public:
    static inline engine::Published<UILayoutManager, engine::Wins::Last> Instance;
    static constexpr float PHONE_DIAGONAL_INCHES = 6.0f;
    static constexpr float ONE_COLUMN_WIDTH = 720.0f;

    engine::Vec2 tabletResolution{1024.0f, 768.0f};
    engine::Vec2 mobileResolution{412.0f, 732.0f};
    bool mobileLayout = false;
    bool isLandscape = true;
    int prevWidth = 0;

    engine::Event<UILayoutManager> OnScreenSizeChanged;
    engine::Event<UILayoutManager> OnLayoutChanged;

    void UpdateScale();
    void CheckIsLandscape();

    // The layout the screens are laid out for now, and a count that grows with every change of it (an
    // element that was inactive meanwhile compares it with the one it was laid out for).
    // Asked while the scene is still being built (before awake), it decides at once.
    [[nodiscard]] const CanvasLayout& layout();
    [[nodiscard]] int layoutVersion() const { return mVersion; }
    // Lays the screens out again now, also when nothing seems to have changed (the orientation watcher's
    // announcement, the hub's forced change).
    void Relayout();

    // The 6-inch rule.
    [[nodiscard]] static bool isPhoneDiagonal(float inches) { return inches <= PHONE_DIAGONAL_INCHES; }
    // The phone layout of the running scene; false without a manager.
    [[nodiscard]] static bool phoneLayout() { return Instance != nullptr && Instance->mobileLayout; }
    // Landscape as last determined; from the screen without a manager.
    [[nodiscard]] static bool landscape();
    // The manager on the root canvas above node, else the published one; null without either.
    [[nodiscard]] static UILayoutManager* of(const engine::Node& node);
    // The layout for the root canvas above node: its manager's; off the managed canvases the published
    // manager's; without any, measured from the screen and the canvas's scaler.
    [[nodiscard]] static CanvasLayout layoutFor(const engine::Node& node);

private:
    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

    // The decision of awake, taken once: copied from the manager of the scene before, or made.
    void decide();
    [[nodiscard]] CanvasLayout measure() const;
    // Takes the new layout and announces it when it differs (always when forced).
    void refresh(bool force);

    CanvasLayout mLayout;
    int mVersion = 0;
    bool mDecided = false;
    engine::ScopedConnection mOrientation;
};

} // namespace app
