/*
 * Keeps the storage label in step with the DataHandler's total: the size is formatted on each
 * update, but the label is written only when the text differs from the last one. That last text is
 * kept in mShown, which NullSize shares when it writes a zero at once; the next update compares
 * against it and shows the handler's figure again.
 */
#include "app/screens/UIDeleteDownloadedContent.h"

#include "app/content/DataHandler.h"
#include "app/screens/UIManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace app {

std::string UIDeleteDownloadedContent::megabytes(float mb) {
    if (mb >= 100.0f) {
        return fmt::format("{:03.0f}", mb);
    }
    if (mb >= 10.0f) {
        return fmt::format("{:04.1f}", mb);
    }
    return fmt::format("{:.2f}", mb < 0.0f ? 0.0f : mb);
}

std::string UIDeleteDownloadedContent::storedMegabytes() {
    const DataHandler* data = DataHandler::Instance();
    return megabytes(data != nullptr ? data->GetTotalAssetSize() : 0.0f);
}

void UIDeleteDownloadedContent::awake() {
    // A reference that is already set wins; only a missing one is looked up on this node.
    if (thisRect == nullptr) {
        thisRect = node().getComponent<engine::ui::RectTransform>();
    }
    if (btn == nullptr) {
        btn = node().getComponent<engine::ui::Button>();
    }
    if (btn != nullptr) {
        btn->OnClick.bind([this] { OnButtonClick(); });
    }
    DeleteDownloadContentTextUpdateLongName();
}

void UIDeleteDownloadedContent::update() {
    DeleteDownloadContentTextUpdateLongName();
}

void UIDeleteDownloadedContent::OnButtonClick() {
    if (UIManager* hub = UIManager::Instance) {
        hub->CloseDesktopWebView();
    }
    if (infoBox != nullptr) {
        infoBox->setActive(true);
    }
}

void UIDeleteDownloadedContent::DeleteDownloadContentTextUpdateLongName() {
    std::string text = "Storage Used: " + storedMegabytes() + " MB";
    if (storageSize != nullptr && text != mShown) {
        storageSize->text = text;
        mShown = std::move(text);
    }
}

void UIDeleteDownloadedContent::NullSize() {
    if (storageSize != nullptr) {
        mShown = "Storage Used: " + megabytes(0.0f) + " MB";
        storageSize->text = mShown;
    }
}

void UIDeleteDownloadedContent::remapReferences(const engine::CloneMap& map) {
    map.remap(parentRect);
    map.remap(storageSize);
    map.remap(infoBox);
    map.remap(thisRect);
    map.remap(btn);
}

} // namespace app
