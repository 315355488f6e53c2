#include "app/content/UILoadingPercentage.h"

#include "app/content/AssetBundleAPI.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <fmt/format.h>

namespace app {

namespace {
float percent(float v) {
    return std::min(v * 125.0f, 100.0f);
}
} // namespace

std::string UILoadingPercentage::percentLabel(float v) {
    return fmt::format("{:02d} %", engine::math::roundToInt(percent(v)));
}

void UILoadingPercentage::onEnable() {
    if (loadingCircle != nullptr) {
        loadingCircle->setFillAmount(0.0f);
    }
    if (auto* loader = AssetBundleAPI::Instance()) {
        mProgress = loader->OnAssetBundleDownloadProgress.connect(
            this, &UILoadingPercentage::OnAssetBundleDownloadProgress);
    }
}

void UILoadingPercentage::onDisable() {
    mProgress.disconnect();
    if (percentText != nullptr) {
        percentText->text = "00 %";
    }
}

void UILoadingPercentage::OnAssetBundleDownloadProgress(float v) {
    if (percentText != nullptr) {
        percentText->text = percentLabel(v);
    }
    if (loadingCircle != nullptr) {
        loadingCircle->setFillAmount(percent(v) / 100.0f);
    }
}

void UILoadingPercentage::remapReferences(const engine::CloneMap& map) {
    map.remap(percentText);
    map.remap(loadingCircle);
}

} // namespace app
