#pragma once

// Sections of UIComponentManager.cpp: lifecycle, labels coming and going, choosing a label (materials, the
// info window, isolation), the canvas and its camera, the frame (placement, depth order).

#include "app/shared/BackgroundColor.h"
#include "app/viewer/CameraMode.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Published.h"
#include "engine/core/Routine.h"

#include <map>
#include <vector>

namespace engine {
class Camera;
namespace ui {
class Canvas;
class Toggle;
} // namespace ui
} // namespace engine

namespace app {

class ComponentInfo;
class IsolationObject;
class UIComponentInfo;
class UIInfoComponentWindow;

// The labels of the shown model's component markers: one per active marker, made from a template,
// placed so that none overlaps another, drawn by depth with the chosen one on top. Choosing a label opens
// the info window with the component's texts, turns the other parts see-through and, where the component
// has an isolation object of its own, isolates it (the camera flies to its framing); choosing none
// restores all of it.
class UIComponentManager : public engine::Behaviour<UIComponentManager> {
public:
    // The last one created.
    static inline engine::Published<UIComponentManager> Instance;

    engine::Camera* orbitCamera = nullptr;
    engine::Camera* arCamera = nullptr;
    engine::Camera* currentCamera = nullptr;
    engine::Node* infoComponentTemplate = nullptr; // carries UIComponentInfo
    engine::Node* modalWindow = nullptr;           // carries UIInfoComponentWindow
    UIInfoComponentWindow* uiModalWindow = nullptr;
    engine::ui::Canvas* myCanvas = nullptr;
    bool orbitMode = true;
    bool useScreenSpaceCamera = true;
    engine::ui::Toggle* lastToggle = nullptr;
    std::map<ComponentInfo*, UIComponentInfo*> uiInfoComponents;
    // Where it hears that the side panel is shown (true) or hidden, and that the product list covers the
    // view; set in the scene.
    engine::Sink<bool>* panelToggles = nullptr;
    engine::Sink<bool>* productViews = nullptr;
    // The labels follow the 3D view's background.
    BackgroundColorFeed background;
    // Canvas margin the labels keep, canvas units.
    float margin = 16.0f;

    // The set of labels changed; the chosen component changed (null: none).
    engine::Event<UIComponentManager> OnLabelsChanged;
    engine::Event<UIComponentManager, ComponentInfo*> OnChosen;

    void SetScreenSpaceMode(bool panelStatus);
    void OnCameraModeEventUpdate(CameraMode mode);
    void OnDisableTextBox();
    void ReapplyMats();
    engine::Routine ReapplyMaterialsRoutine();

    // The labels in the order their markers came.
    [[nodiscard]] std::vector<UIComponentInfo*> labels() const;
    // Chooses the component (as a tap on its label does); again, or null, chooses none.
    void Choose(ComponentInfo* info);
    [[nodiscard]] ComponentInfo* chosen() const;
    // The isolation object the chosen component is isolated by, if any.
    [[nodiscard]] IsolationObject* isolation() const { return mIsolation.get(); }

    void OnInfoComponentEnable(ComponentInfo* info);
    void OnInfoComponentDisable(ComponentInfo* info);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void onDestroy() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void SetCanvasMode();
    void onLabelToggled(UIComponentInfo* label, bool on);
    void isolate(ComponentInfo* info, bool on);

    std::vector<ComponentInfo*> mOrder;
    engine::Weak<IsolationObject> mIsolation;
    engine::ScopedConnection mEnable;
    engine::ScopedConnection mDisable;
    engine::ScopedConnection mCameraMode;
    engine::ScopedConnection mPanel;
    engine::ScopedConnection mProductView;
    engine::ScopedConnection mBackground;
    std::map<UIComponentInfo*, engine::ScopedConnection> mToggles;
    BackgroundColor mColor = BackgroundColor::Grey;
};

} // namespace app
