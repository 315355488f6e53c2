#include "app/content/UIConnectionHandler.h"

#include "app/content/AssetBundleAPI.h"
#include "app/shared/Nodes.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace app {

std::string UIConnectionHandler::displayName(const std::string& name) {
    std::string out = name;
    for (std::size_t at = out.find("prefab"); at != std::string::npos; at = out.find("prefab")) {
        out.erase(at, 6);
    }
    const char* blanks = " \t\r\n";
    std::size_t first = out.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    return out.substr(first, out.find_last_not_of(blanks) - first + 1);
}

void UIConnectionHandler::awake() {
    if (connectionUpdates != nullptr) {
        mConnection = connectionUpdates->connect(this, &UIConnectionHandler::OnConnectionUpdate);
    }
    // Reports come only with a change; the screen may come to life after the last one.
    if (isOnline) {
        OnConnectionUpdate(isOnline());
    }
    mStatus = EventManager::OnDataStatusEvent.connect(this, &UIConnectionHandler::OnDataStatus);
}

void UIConnectionHandler::start() {
    if (auto* loader = AssetBundleAPI::Instance()) {
        mArchive = loader->OnAssetBundleDownloadCompleted.connect(
            this, &UIConnectionHandler::OnAssetBundleDownloadCompleted);
    }
}

void UIConnectionHandler::OnConnectionUpdate(bool connected) {
    showNode(productInfo, connected);
    showNode(productInfoOfflineMode, !connected);
}

void UIConnectionHandler::OnDataStatus(EventType type, EventStatus status, bool, const std::string& message) {
    if (type == EventType::AssetbundleData && status == EventStatus::Initialize) {
        showNode(productName != nullptr ? &productName->node() : nullptr, false);
        showNode(productInfo, false);
        showNode(productInfoOfflineMode, false);
    } else if (type == EventType::ImageData && status == EventStatus::Response) {
        OnImageVersion(message);
    }
}

void UIConnectionHandler::OnAssetBundleDownloadCompleted(ModelInfo& record, int, bool,
                                                         engine::ModelArchive&) {
    if (productName != nullptr) {
        productName->text = displayName(record.assetName);
        productName->node().setActive(true);
    }
    bool connected = online();
    showNode(productInfo, connected);
    showNode(productInfoOfflineMode, !connected);
    showNode(orbitOrARToggle, true);
    showNode(panelMenuToggle, true);
}

void UIConnectionHandler::OnImageVersion(const std::string& modelName) {
    if (productName != nullptr) {
        productName->text = displayName(modelName);
        productName->node().setActive(true);
    }
    showNode(productInfo, false);
    showNode(productInfoOfflineMode, true);
    showNode(orbitOrARToggle, false);
    showNode(panelMenuToggle, false);
}

void UIConnectionHandler::remapReferences(const engine::CloneMap& map) {
    map.remap(productName);
    map.remap(productInfo);
    map.remap(productInfoOfflineMode);
    map.remap(orbitOrARToggle);
    map.remap(panelMenuToggle);
}

} // namespace app
