#include "app/viewer/UIComponentManager.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/ComponentInfo.h"
#include "app/viewer/ComponentView.h"
#include "app/viewer/IsolationObject.h"
#include "app/viewer/LabelLayout.h"
#include "app/viewer/UIComponentInfo.h"
#include "app/viewer/UIInfoComponentWindow.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace app {

// --- Lifecycle ---------------------------------------------------------------------------------------------

void UIComponentManager::awake() {
    Instance.publish(*this);
    mEnable =
        ComponentInfo::OnComponentEnable.connect([this](ComponentInfo* i) { OnInfoComponentEnable(i); });
    mDisable =
        ComponentInfo::OnComponentDisable.connect([this](ComponentInfo* i) { OnInfoComponentDisable(i); });
    if (panelToggles != nullptr) {
        mPanel = panelToggles->connect([this](bool shown) { SetScreenSpaceMode(shown); });
    }
    if (productViews != nullptr) {
        mProductView = productViews->connect([this](bool shown) { SetScreenSpaceMode(shown); });
    }
    if (background.current != nullptr) {
        mColor = *background.current;
    }
    if (background.changes != nullptr) {
        mBackground = background.changes->connect([this](BackgroundColor c) {
            mColor = c;
            for (UIComponentInfo* label : labels()) {
                label->SetBackground(c);
            }
        });
    }
    if (modalWindow != nullptr) {
        uiModalWindow = modalWindow->getComponent<UIInfoComponentWindow>();
    }
    currentCamera = orbitCamera;
}

void UIComponentManager::start() {
    if (arCamera == nullptr) {
        arCamera = ViewerSurroundings::of(app()).arCamera();
    }
    if (auto* cameras = CameraManager::Instance()) {
        mCameraMode =
            cameras->OnCameraModeUpdate.connect([this](CameraMode m) { OnCameraModeEventUpdate(m); });
        if (orbitCamera == nullptr) {
            orbitCamera = cameras->orbitCamera;
            currentCamera = orbitCamera;
        }
    }
}

void UIComponentManager::onDestroy() {
    Instance.withdraw(*this);
}

// --- Labels coming and going
// ---------------------------------------------------------------------------------

void UIComponentManager::OnInfoComponentEnable(ComponentInfo* info) {
    if (info == nullptr || infoComponentTemplate == nullptr || uiInfoComponents.count(info) != 0) {
        return;
    }
    engine::Node* copy = engine::Node::instantiate(*infoComponentTemplate, &node());
    copy->name = info->componentName;
    copy->setActive(true);
    auto* label = copy->getComponent<UIComponentInfo>();
    if (label == nullptr) {
        engine::Node::destroy(copy);
        return;
    }
    label->Camera = currentCamera;
    label->InfoComponent = engine::Weak<ComponentInfo>(info);
    label->Canvas = myCanvas;
    label->TextUpdate();
    label->SetBackground(mColor);
    if (label->toggle != nullptr) {
        mToggles[label] =
            label->toggle->OnValueChanged.connect([this, label](bool on) { onLabelToggled(label, on); });
        label->toggle->setGroup(getComponent<engine::ui::ToggleGroup>());
    }
    uiInfoComponents[info] = label;
    mOrder.push_back(info);
    OnLabelsChanged.raise();
}

void UIComponentManager::OnInfoComponentDisable(ComponentInfo* info) {
    auto it = uiInfoComponents.find(info);
    if (it != uiInfoComponents.end()) {
        UIComponentInfo* label = it->second;
        if (label->isOn()) {
            if (!info->node().isPendingDestroy()) {
                label->toggle->setIsOn(false); // leaves the isolation as a tap would
            } else {
                // The model is going: nothing of it is to be restored, and the camera is the next model's.
                mIsolation.reset();
                lastToggle = nullptr;
                if (modalWindow != nullptr) {
                    modalWindow->setActive(false);
                }
                OnChosen.raise(nullptr);
            }
        }
        if (label->toggle != nullptr) {
            label->toggle->setGroup(nullptr);
        }
        mToggles.erase(label);
        uiInfoComponents.erase(it);
        mOrder.erase(std::remove(mOrder.begin(), mOrder.end(), info), mOrder.end());
        engine::Node::destroy(&label->node());
        OnLabelsChanged.raise();
    }
    ViewerSurroundings::of(app()).componentViewOff();
}

std::vector<UIComponentInfo*> UIComponentManager::labels() const {
    std::vector<UIComponentInfo*> out;
    for (ComponentInfo* info : mOrder) {
        out.push_back(uiInfoComponents.at(info));
    }
    return out;
}

// --- Choosing a label
// ----------------------------------------------------------------------------------------

void UIComponentManager::Choose(ComponentInfo* info) {
    if (info == nullptr) {
        OnDisableTextBox();
        return;
    }
    auto it = uiInfoComponents.find(info);
    if (it != uiInfoComponents.end() && it->second->toggle != nullptr) {
        it->second->toggle->setIsOn(!it->second->isOn());
    }
}

ComponentInfo* UIComponentManager::chosen() const {
    for (const auto& [info, label] : uiInfoComponents) {
        if (label->isOn()) {
            return info;
        }
    }
    return nullptr;
}

void UIComponentManager::onLabelToggled(UIComponentInfo* label, bool on) {
    ComponentInfo* info = label->InfoComponent.get();
    if (info == nullptr) {
        return;
    }
    if (modalWindow != nullptr) {
        modalWindow->setActive(on);
    }
    if (uiModalWindow != nullptr) {
        uiModalWindow->SetSatelliteInfo(info->componentName, info->componentInformation);
    }
    ComponentView* view = ComponentView::Instance;
    if (view != nullptr) {
        view->ToggleMaterials(info->componentIsolations);
    }
    if (on) {
        lastToggle = label->toggle;
    } else if (label->toggle == lastToggle) {
        if (view != nullptr) {
            view->ReapplyAllMaterials();
        }
        lastToggle = nullptr;
    }
    isolate(info, on);
    OnChosen.raise(on ? info : chosen());
}

void UIComponentManager::isolate(ComponentInfo* info, bool on) {
    if (!on) {
        IsolationObject* current = mIsolation.get();
        if (current != nullptr && !current->node().isPendingDestroy()) {
            current->Toggle(false);
        }
        mIsolation.reset();
        return;
    }
    for (engine::Node* part : info->componentIsolations) {
        auto* iso = part != nullptr ? part->getComponent<IsolationObject>() : nullptr;
        if (iso != nullptr && !iso->isRoot) {
            iso->Toggle(true);
            mIsolation = engine::Weak<IsolationObject>(iso);
            return;
        }
    }
}

void UIComponentManager::OnDisableTextBox() {
    for (UIComponentInfo* label : labels()) {
        if (label->isOn()) {
            label->toggle->setIsOn(false);
        }
    }
}

void UIComponentManager::ReapplyMats() {
    startRoutine(ReapplyMaterialsRoutine());
}

engine::Routine UIComponentManager::ReapplyMaterialsRoutine() {
    co_await engine::EndOfFrame{};
    if (ComponentView* view = ComponentView::Instance) {
        view->ReapplyAllMaterials();
    }
}

// --- The canvas and its camera
// -------------------------------------------------------------------------------

void UIComponentManager::SetScreenSpaceMode(bool panelStatus) {
    useScreenSpaceCamera = panelStatus;
    SetCanvasMode();
}

void UIComponentManager::OnCameraModeEventUpdate(CameraMode mode) {
    orbitMode = mode == CameraMode::orbit;
    SetCanvasMode();
}

// The labels' canvas stays an overlay drawn under the screens, so that panels cover the labels whether or
// not they are out; only the camera they are seen through follows the mode.
void UIComponentManager::SetCanvasMode() {
    currentCamera = orbitMode ? orbitCamera : arCamera;
}

// --- The frame
// -----------------------------------------------------------------------------------------------

void UIComponentManager::fixedUpdate() {
    if (currentCamera == nullptr || uiInfoComponents.empty()) {
        return;
    }
    const engine::Vec3 eye = currentCamera->transform().position();
    std::vector<std::pair<float, UIComponentInfo*>> byDistance;
    for (UIComponentInfo* label : labels()) {
        if (ComponentInfo* info = label->InfoComponent.get()) {
            const engine::Vec3 d = info->transform().position() - eye;
            byDistance.emplace_back(glm::dot(d, d), label);
        }
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, label] : byDistance) {
        if (label->isOn()) {
            label->node().setAsLastSibling();
        } else {
            label->node().setAsFirstSibling();
        }
    }
}

void UIComponentManager::lateUpdate() {
    if (myCanvas == nullptr || uiInfoComponents.empty()) {
        return;
    }
    const std::vector<UIComponentInfo*> all = labels();
    std::vector<LabelBox> boxes;
    std::vector<bool> visible;
    // While a part is isolated the rest of the model is hidden: only its own label stays.
    const bool isolated = mIsolation.get() != nullptr;
    for (UIComponentInfo* label : all) {
        if (label->Camera == nullptr) {
            label->Camera = currentCamera; // made before the scene's camera was known
        }
        const ScreenAnchor a = label->Follow();
        const bool show = a.visible && (!isolated || label->isOn());
        visible.push_back(show);
        boxes.push_back({a.position, label->pillSize(), show, label->isOn(), a.depth, label->spot});
    }
    const std::vector<LabelPlacement> placed = LabelLayout::place(boxes, myCanvas->size(), margin);
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i]->Place(placed[i], visible[i]);
    }
}

void UIComponentManager::remapReferences(const engine::CloneMap& map) {
    map.remap(orbitCamera);
    map.remap(arCamera);
    map.remap(currentCamera);
    map.remap(infoComponentTemplate);
    map.remap(modalWindow);
    map.remap(uiModalWindow);
    map.remap(myCanvas);
    map.remap(lastToggle);
}

} // namespace app
