#include "app/browsing/UIDeleteContentCanvas.h"

#include "app/browsing/CarouselElement.h"
#include "app/browsing/CarouselPicker.h"
#include "app/content/AssetBundleAPI.h"
#include "app/content/UILoading.h"
#include "app/screens/UIDeleteDownloadedContent.h"
#include "app/screens/UISideMenu.h"
#include "app/shared/EventManager.h"
#include "app/startup/ConnectionChecker.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace app {

void UIDeleteContentCanvas::onEnable() {
    mCleared = EventManager::OnCacheCleared.connect([this] {
        mCacheCleared = true;
        EndLoadingRoutine();
    });
    if (buttonText != nullptr) {
        buttonText->node().setActive(true);
    }
    if (loadingWheel != nullptr) {
        loadingWheel->setActive(false);
    }
    if (confirmButton != nullptr) {
        confirmButton->setInteractable(true);
    }
    if (backgroundButton != nullptr) {
        backgroundButton->node().setActive(true);
        backgroundButton->OnClick.remove(mBackgroundTap);
        mBackgroundTap = backgroundButton->OnClick.add([this] {
            // A deletion under way cannot be called back: closing now would look like nothing was deleted.
            if (!mDeleting) {
                Cancel();
            }
        });
    }
    SetupText();
    if (carouselPicker != nullptr) {
        carouselPicker->hasSelected = true;
    }
}

void UIDeleteContentCanvas::onDisable() {
    ClearEverything();
    mCleared.disconnect();
    if (carouselPicker != nullptr) {
        carouselPicker->hasSelected = false;
    }
}

void UIDeleteContentCanvas::SetupText() {
    if (infoText != nullptr) {
        infoText->text = start + UIDeleteDownloadedContent::storedMegabytes() + end;
    }
}

void UIDeleteContentCanvas::DeleteCachedData() {
    if (mDeleting) {
        return;
    }
    mDeleting = true;
    mCacheCleared = false;
    if (buttonText != nullptr) {
        buttonText->node().setActive(false);
    }
    if (confirmButton != nullptr) {
        confirmButton->setInteractable(false);
    }
    ClearRoutine();
    startRoutine(Deleting());
}

engine::Routine UIDeleteContentCanvas::Deleting() {
    if (AssetBundleAPI* archives = AssetBundleAPI::Instance()) {
        co_await archives->startRoutine(archives->EmptyCache());
    }
    if (mCacheCleared) {
        co_return;
    }
    // The cache kept its archives and the records their sizes: say so, and let the user try again.
    engine::Log::warning("Delete downloaded models: the archive cache refused to clear");
    mDeleting = false;
    ClearEverything();
    if (infoText != nullptr) {
        infoText->text = NOT_DELETED;
    }
    if (buttonText != nullptr) {
        buttonText->node().setActive(true);
    }
    if (confirmButton != nullptr) {
        confirmButton->setInteractable(true);
    }
}

void UIDeleteContentCanvas::EndLoadingRoutine() {
    mDeleting = false;
    refreshCarousel();
    if (uISideMenu != nullptr) {
        uISideMenu->HomeClicked();
    }
    Cancel();
}

void UIDeleteContentCanvas::refreshCarousel() {
    if (carouselPicker == nullptr) {
        return;
    }
    bool online = ConnectionChecker::ConnectionStatus();
    for (auto* element : carouselPicker->node().getComponentsInChildren<CarouselElement>(true)) {
        element->UpdateElement(online);
    }
}

void UIDeleteContentCanvas::Cancel() {
    if (backgroundButton != nullptr) {
        backgroundButton->OnClick.remove(mBackgroundTap);
        backgroundButton->node().setActive(false);
    }
    node().setActive(false);
}

void UIDeleteContentCanvas::ClearEverything() {
    if (wheel != nullptr) {
        wheel->StopLoading();
    } else if (loadingWheel != nullptr) {
        loadingWheel->setActive(false);
    }
}

void UIDeleteContentCanvas::ClearRoutine() {
    if (wheel != nullptr) {
        wheel->StartLoading();
    } else if (loadingWheel != nullptr) {
        loadingWheel->setActive(true);
    }
}

void UIDeleteContentCanvas::remapReferences(const engine::CloneMap& map) {
    map.remap(uISideMenu);
    map.remap(carouselPicker);
    map.remap(infoText);
    map.remap(buttonText);
    map.remap(confirmButton);
    map.remap(loadingWheel);
    map.remap(wheel);
    map.remap(backgroundButton);
}

} // namespace app
