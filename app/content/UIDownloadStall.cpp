#include "app/content/UIDownloadStall.h"

#include "app/content/AssetBundleAPI.h"
#include "engine/core/Node.h"

namespace app {

void UIDownloadStall::onEnable() {
    if (auto* loader = AssetBundleAPI::Find()) {
        mStall = loader->OnAssetBundleDownloadStalled.connect(this, &UIDownloadStall::DownloadStalled);
        DownloadStalled(loader->downloadStalled());
    } else {
        DownloadStalled(false);
    }
}

void UIDownloadStall::start() {
    // The references may have been set after the component was enabled.
    const auto* loader = AssetBundleAPI::Find();
    DownloadStalled(loader != nullptr && loader->downloadStalled());
}

void UIDownloadStall::onDisable() {
    mStall.disconnect();
    DownloadStalled(false);
}

void UIDownloadStall::DownloadStalled(bool stalled) {
    if (stallNotice != nullptr) {
        stallNotice->setActive(stalled);
    }
}

void UIDownloadStall::Cancel() {
    if (auto* loader = AssetBundleAPI::Find()) {
        loader->CancelDownload();
    }
    DownloadStalled(false);
    if (backToWelcome) {
        backToWelcome();
    }
}

void UIDownloadStall::remapReferences(const engine::CloneMap& map) {
    map.remap(stallNotice);
}

} // namespace app
