/*
 * Three flags (in AR, floor found, model placed) decide what the overlay shows. Events from the
 * two managers reach them through the setters, and a changed flag makes UpdateUI derive the hints,
 * the reset button and the orbit-only nodes afresh from all three. The layout is chosen once at
 * start, before the first drawing.
 */
#include "app/ar/UIARStatusVisualizer.h"

#include "app/ar/ARManager.h"
#include "app/ar/ARPlacementAssistent.h"
#include "app/ar/ARSatelliteModelManager.h"
#include "app/shared/ViewerSurroundings.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace app {

void UIARStatusVisualizer::start() {
    group = getComponent<engine::ui::CanvasGroup>();
    if (arModelManager != nullptr) {
        // The assistant is looked up on the model manager's node, so it needs no scene reference
        // of its own.
        arModelAssist = arModelManager->getComponent<ARPlacementAssistent>();
    }
    if (resetPositionBtn != nullptr) {
        mReset = resetPositionBtn->OnClick.connect([this] {
            if (arModelAssist != nullptr) {
                arModelAssist->ResetModelPosition();
            }
        });
    }
    if (arManager != nullptr) {
        mToggle = arManager->OnARToggle.connect([this](bool isAR) {
            setInARView(isAR);
            if (!isAR) {
                // Clearing both flags makes the next session begin with the floor search hint
                // again.
                setArPlaneFound(false);
                setArModelPlaced(false);
            }
        });
        mFound = arManager->OnNewPlaneFound.connect([this](engine::Vec3) { setArPlaneFound(true); });
        mLost = arManager->OnPlaneLost.connect([this] { setArPlaneFound(false); });
    }
    if (arModelManager != nullptr) {
        mPlaced =
            arModelManager->OnModelPlacedUpdate.connect([this](bool placed) { setArModelPlaced(placed); });
        mAvailable = arModelManager->OnModelAvailable.connect([this](bool available) {
            // Hidden while a model is loading.
            if (mInARView) {
                showGroup(available);
            }
        });
    }
    SetupUI(ViewerSurroundings::of(app()).mobileLayout());
    // The setters redraw only on a change and the flags begin as false, so the first state has to
    // be drawn here.
    UpdateUI();
}

void UIARStatusVisualizer::setFlag(bool& flag, bool value) {
    if (value != flag) {
        flag = value;
        UpdateUI();
    }
}

void UIARStatusVisualizer::setInARView(bool value) {
    setFlag(mInARView, value);
}

void UIARStatusVisualizer::setArPlaneFound(bool value) {
    setFlag(mArPlaneFound, value);
}

void UIARStatusVisualizer::setArModelPlaced(bool value) {
    setFlag(mArModelPlaced, value);
}

void UIARStatusVisualizer::SetupUI(bool isMobileLayout) {
    for (engine::Node* n : infoBoxesMobile) {
        if (n != nullptr) {
            n->setActive(isMobileLayout);
        }
    }
    for (engine::Node* n : infoBoxesTablet) {
        if (n != nullptr) {
            n->setActive(!isMobileLayout);
        }
    }
    if (isMobileLayout && resetPositionBtn != nullptr) {
        engine::Node& button = resetPositionBtn->node();
        if (auto* rect = button.getComponent<engine::ui::RectTransform>()) {
            // The rise is measured before the button moves, so that its shadow can be shifted by
            // the same amount: a button at 100 rises by 60, and a shadow at 96 goes to 156. A
            // second call finds a rise of 0 and shifts nothing.
            const float rise = PHONE_RESET_Y - rect->anchoredPosition().y;
            rect->setAnchoredPosition({rect->anchoredPosition().x, PHONE_RESET_Y});
            // The button's drop shadow is drawn by a sibling under it; it rises with the button.
            engine::Node* parent = button.parent();
            // The shadow is found by the button's name plus "Shadow", so renaming just one of the
            // two nodes in the scene would leave the shadow behind.
            engine::Node* shadow = parent != nullptr ? parent->find(button.name + "Shadow") : nullptr;
            if (auto* under =
                    shadow != nullptr ? shadow->getComponent<engine::ui::RectTransform>() : nullptr) {
                under->setAnchoredPosition(under->anchoredPosition() + engine::Vec2(0.0f, rise));
            }
        }
    }
}

void UIARStatusVisualizer::showGroup(bool shown) {
    if (group == nullptr) {
        return;
    }
    // Alpha alone would leave an unseen overlay that still catches touches, so input is switched
    // along with it.
    group->setAlpha(shown ? SHOWN_ALPHA : 0.0f);
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void UIARStatusVisualizer::UpdateUI() {
    showGroup(mInARView);
    auto show = [](engine::ui::RectTransform* box, bool shown) {
        if (box != nullptr) {
            box->node().setActive(shown);
        }
    };
    // For any mix of flags exactly one of these three conditions holds. Without a floor the search
    // hint wins, even if the model is placed; with a floor, the placed flag picks between the
    // other two. AR mode is not tested, because the group's alpha already hides the boxes outside
    // it.
    show(searchForPlane, !mArPlaneFound);
    show(placeModel, mArPlaneFound && !mArModelPlaced);
    show(scaleViewer, mArPlaneFound && mArModelPlaced);
    if (resetPositionBtn != nullptr) {
        resetPositionBtn->setInteractable(mArModelPlaced);
    }
    // These nodes show exactly when the overlay is hidden, so they are switched one by one rather
    // than through the group.
    for (engine::Node* n : orbitOnly) {
        if (n != nullptr) {
            n->setActive(!mInARView);
        }
    }
}

void UIARStatusVisualizer::remapReferences(const engine::CloneMap& map) {
    // A scene reference added to this class needs a line here too, so that a clone points at its
    // own copies.
    map.remap(arManager);
    map.remap(arModelManager);
    map.remap(searchForPlane);
    map.remap(placeModel);
    map.remap(scaleViewer);
    map.remap(resetPositionBtn);
    map.remap(infoBoxesTablet);
    map.remap(infoBoxesMobile);
    map.remap(orbitOnly);
}

} // namespace app
