/*
 * Keeps the strip of name buttons in step with the model manager's list of names and with the
 * model on show. start fills the list and shows the current model; from then on update polls the
 * manager, refilling the list when the number of names differs from the number of buttons and
 * moving the highlight when CurrentIndex differs from mSeenIndex. A pick asks the manager for the
 * model, highlights the name at once and then calls the hub for the product list.
 */
#include "app/screens/UIProductSelectionController.h"

#include "app/screens/UIManager.h"
#include "app/viewer/ModelManager.h"
#include "app/widgets/UIProductSelector.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace app {

std::string UIProductSelectionController::label(std::string modelName) {
    static const std::string prefab = "prefab";
    // The search is case-sensitive and goes on from the cut; text around the word stays, so "Dish
    // prefab" becomes "Dish " with its space.
    for (auto at = modelName.find(prefab); at != std::string::npos; at = modelName.find(prefab, at)) {
        modelName.erase(at, prefab.size());
    }
    return modelName;
}

void UIProductSelectionController::start() {
    if (rectTransform == nullptr) {
        rectTransform = node().getComponent<engine::ui::RectTransform>();
    }
    // The buttons must exist before Setup3DMode runs, because it highlights one of them.
    PopulateList();
    isHidden = true;
    if (rectTransform != nullptr) {
        rectTransform->setAnchoredPosition({0, hiddenPosY});
    }
    if (selectionPanel != nullptr) {
        selectionPanel->setAlpha(0.0f);
        selectionPanel->node().setActive(false);
    }
    if (closedPanel != nullptr) {
        closedPanel->setAlpha(1.0f);
        closedPanel->node().setActive(true);
    }
    Setup3DMode();
}

void UIProductSelectionController::PopulateList() {
    ModelManager* models = ModelManager::Instance();
    if (selectorTemplate == nullptr || contentList == nullptr || models == nullptr) {
        return;
    }
    for (auto* selector : selectors) {
        engine::Node::destroy(&selector->node());
    }
    selectors.clear();
    for (std::size_t i = 0; i < models->ModelNames.size(); ++i) {
        engine::Node* copy = engine::Node::instantiate(*selectorTemplate, contentList);
        copy->setActive(true);
        auto* selector = copy->getComponent<UIProductSelector>();
        if (selector == nullptr) {
            continue;
        }
        // The index is the position in ModelNames; the button hands it back through onSelected,
        // and ShowModel takes the same number.
        selector->index = static_cast<int>(i);
        if (selector->productText != nullptr) {
            selector->productText->text = label(models->ModelNames[i]);
        }
        copy->name = selector->productText != nullptr ? selector->productText->text : copy->name;
        selector->onSelected = [this](int index) { OnProductSelected(index); };
        selectors.push_back(selector);
    }
}

void UIProductSelectionController::Setup3DMode() {
    ModelManager* models = ModelManager::Instance();
    if (models == nullptr) {
        return;
    }
    if (models->CurrentIndex >= 0) {
        models->ShowModel(models->CurrentIndex);
    }
    mSeenIndex = models->CurrentIndex;
    UpdateSelectors(mSeenIndex);
}

void UIProductSelectionController::update() {
    // The catalogue's records arrive after the screens are built, and a sync may change them.
    if (ModelManager* models = ModelManager::Instance();
        models != nullptr && models->ModelNames.size() != selectors.size()) {
        PopulateList();
        // New buttons have no highlight yet. No list index is -2, so the next block runs in this
        // same frame and highlights and scrolls again.
        mSeenIndex = -2;
    }
    // A pick highlights its name at once, while the model still loads: only a change of the shown model
    // itself moves the highlight.
    if (ModelManager* models = ModelManager::Instance();
        models != nullptr && models->CurrentIndex != mSeenIndex) {
        mSeenIndex = models->CurrentIndex;
        UpdateSelectors(mSeenIndex);
        mScrollFrames = 2;
    }
    // The position runs from 0 for the first name to 1 for the last: index 2 of 5 buttons gives 2
    // / 4 = 0.5. A single button would make the divisor zero, hence the size test. The count of
    // two covers this frame and the next, when the row has been laid out.
    if (mScrollFrames > 0 && scroll != nullptr && selectors.size() > 1 && mSeenIndex >= 0) {
        --mScrollFrames;
        scroll->setHorizontalNormalizedPosition(static_cast<float>(mSeenIndex) /
                                                static_cast<float>(selectors.size() - 1));
    }
}

void UIProductSelectionController::UpdateSelectors(int index) {
    for (auto* selector : selectors) {
        selector->OnProductChanged(index);
    }
}

void UIProductSelectionController::OnProductSelected(int index) {
    if (ModelManager* models = ModelManager::Instance()) {
        models->ShowModel(index);
    }
    // mSeenIndex is left alone here, so update still sees the change of CurrentIndex and scrolls
    // the name into view.
    UpdateSelectors(index);
    OnToggleSelectionPanel();
}

void UIProductSelectionController::OnToggleSelectionPanel() {
    if (UIManager* hub = UIManager::Instance) {
        hub->ShowProductModalView();
    }
}

void UIProductSelectionController::HidePanel() {
    if (!isHidden) {
        OnToggleSelectionPanel();
    }
}

void UIProductSelectionController::ShowPanel() {
    if (isHidden) {
        OnToggleSelectionPanel();
    }
}

void UIProductSelectionController::ShowLoginScreen() {
    if (UIManager* hub = UIManager::Instance) {
        hub->ShowLoginScreen();
    }
}

void UIProductSelectionController::OnSignOut() {
    if (UIManager* hub = UIManager::Instance) {
        hub->Logout();
    }
}

void UIProductSelectionController::remapReferences(const engine::CloneMap& map) {
    map.remap(selectorTemplate);
    map.remap(contentList);
    map.remap(selectionPanel);
    map.remap(closedPanel);
    map.remap(rectTransform);
    map.remap(scroll);
    map.remap(selectors);
}

} // namespace app
