#include "app/content/UIDataDownloader.h"

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/shared/Nodes.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <fmt/format.h>

namespace app {

namespace {
int recordCount() {
    DataHandler* data = DataHandler::Instance();
    return data != nullptr ? static_cast<int>(data->modelData.size()) : 0;
}
} // namespace

void UIDataDownloader::awake() {
    setText(CHECKING);
    mStatus = EventManager::OnDataStatusEvent.connect(this, &UIDataDownloader::OnDataStatus);
    mXml = EventManager::OnDataFromXMLFile.connect(this, &UIDataDownloader::OnDataFromXMLFile);
    mModels = EventManager::OnLoadingModelData.connect(this, &UIDataDownloader::OnLoadingModelData);
    mImages = EventManager::OnLoadingImageData.connect(this, &UIDataDownloader::OnLoadingImageData);
}

void UIDataDownloader::start() {
    // The archive loader is a scene service: it exists once the scene has come to life.
    if (auto* loader = AssetBundleAPI::Instance()) {
        mArchive = loader->OnAssetBundleDownloadCompleted.connect(
            this, &UIDataDownloader::OnAssetBundleDownloadCompleted);
    }
}

void UIDataDownloader::setText(const std::string& text) {
    if (startupStatusText != nullptr) {
        startupStatusText->text = text;
    }
}

void UIDataDownloader::OnDataStatus(EventType type, EventStatus status, bool success, const std::string&) {
    switch (type) {
    case EventType::Server:
        if (status == EventStatus::Response) {
            // A refused or failed launch did not hear from the server; the pop-up says why.
            setText(success ? SERVER_RESPONDED : NO_SERVER);
            showNode(startupLoadingbar, false);
        } else {
            setText(CHECKING);
            showNode(startupLoadingbar, true);
        }
        break;
    case EventType::Data:
        if (status == EventStatus::Response && success) {
            orbitToggleWasActive = orbitToggleGroup != nullptr && orbitToggleGroup->activeSelf();
            if (recordCount() == 0) {
                // An empty wheel behind the display would say nothing; the display says why.
                setText(NO_PRODUCTS);
                showNode(startupLoadingbar, false);
                showNode(startupProgress != nullptr ? &startupProgress->node() : nullptr, false);
                break;
            }
            showNode(startupBackground, false);
        }
        break;
    case EventType::AssetbundleData:
        if (status == EventStatus::Initialize) {
            EnableProductUI(false);
        } else if (!success) {
            EnableProductUI(true);
        }
        break;
    default:
        break;
    }
}

void UIDataDownloader::OnAssetBundleDownloadCompleted(ModelInfo&, int, bool, engine::ModelArchive&) {
    EnableProductUI(true);
}

void UIDataDownloader::EnableProductUI(bool toggle) {
    for (engine::ui::Button* b : {productSelection, burgerButton, panelButton}) {
        if (b != nullptr) {
            b->setInteractable(toggle);
        }
    }
    if (orbitToggleWasActive) {
        showNode(orbitToggleGroup, toggle);
    }
}

void UIDataDownloader::OnDataFromXMLFile(bool clean) {
    isCleanStartup = clean;
    amountOfModels = static_cast<float>(recordCount());
    setText(SERVER_RESPONDED);
}

void UIDataDownloader::OnLoadingModelData(int) {
    int n = recordCount();
    amountOfModels = n > 0 ? static_cast<float>(n) : 50.0f;
    setText(DOWNLOADING_ASSETS);
}

std::string UIDataDownloader::imagesText(int counter, float amountOfModels) {
    float p = 0.0f;
    if (counter != 0) {
        p = static_cast<float>(counter) / amountOfModels;
        if (!std::isfinite(p)) {
            p = 0.1f;
        }
    }
    return fmt::format("Downloading images... {:02d} %", engine::math::roundToInt(p * 100.0f));
}

void UIDataDownloader::OnLoadingImageData(int counter, int, const std::string&) {
    setText(imagesText(counter, amountOfModels));
    if (startupProgress != nullptr && amountOfModels > 0.0f) {
        startupProgress->setFillAmount(engine::math::clamp01(static_cast<float>(counter) / amountOfModels));
        // The bar's track appears with the first picture: before, there is no share to show.
        if (engine::Node* track = startupProgress->node().parent()) {
            track->setActive(true);
        }
    }
}

void UIDataDownloader::remapReferences(const engine::CloneMap& map) {
    map.remap(startupStatusText);
    map.remap(startupBackground);
    map.remap(startupLoadingbar);
    map.remap(startupProgress);
    map.remap(productSelection);
    map.remap(burgerButton);
    map.remap(panelButton);
    map.remap(orbitToggleGroup);
}

} // namespace app
