#pragma once

#include "app/shared/EventManager.h"
#include "app/shared/ModelInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace engine {
class ModelArchive;
class Node;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace app {

// The start-up status display: the phases of the catalogue sync and the download percentages over the
// start-up background, which closes once the records are loaded. While a model archive downloads it also
// makes the product screen's buttons inert.
class UIDataDownloader : public engine::Behaviour<UIDataDownloader> {
public:
    static constexpr const char* CHECKING = "Checking for product updates...";
    static constexpr const char* SERVER_RESPONDED = "Server Responded. Downloading Data...";
    static constexpr const char* DOWNLOADING_ASSETS = "Downloading assets...";
    static constexpr const char* NO_PRODUCTS = "The catalogue lists no products yet.";
    static constexpr const char* NO_SERVER = "The catalogue server could not be reached.";

    engine::ui::Text* startupStatusText = nullptr;
    engine::Node* startupBackground = nullptr;
    engine::Node* startupLoadingbar = nullptr;
    // A bar filled with the picture download's share, when the scene has one; its parent is the bar's track,
    // shown once there is a share to show.
    engine::ui::Image* startupProgress = nullptr;
    engine::ui::Button* productSelection = nullptr;
    engine::ui::Button* burgerButton = nullptr;
    engine::ui::Button* panelButton = nullptr;
    engine::Node* orbitToggleGroup = nullptr;
    bool orbitToggleWasActive = true;
    bool isCleanStartup = false;
    float amountOfModels = 0.0f;

    void OnDataStatus(EventType type, EventStatus status, bool success, const std::string& message);
    void OnDataFromXMLFile(bool clean);
    void OnLoadingModelData(int counter);
    void OnLoadingImageData(int counter, int bytes, const std::string& name);
    void OnAssetBundleDownloadCompleted(ModelInfo& record, int bytes, bool now,
                                        engine::ModelArchive& archive);
    void EnableProductUI(bool toggle);
    // "Downloading images... NN %" for counter pictures of the records.
    [[nodiscard]] static std::string imagesText(int counter, float amountOfModels);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void setText(const std::string& text);

    engine::ScopedConnection mStatus, mXml, mModels, mImages, mArchive;
};

} // namespace app
