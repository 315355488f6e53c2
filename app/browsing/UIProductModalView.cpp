#include "app/browsing/UIProductModalView.h"

#include "app/browsing/ProductSearch.h"
#include "app/browsing/UIDropdownElementHelper.h"
#include "app/browsing/UIModalProductSelector.h"
#include "app/browsing/UISearchField.h"
#include "app/content/DataHandler.h"
#include "app/screens/UIManager.h"
#include "app/shared/DeviceChange.h"
#include "app/shared/EventManager.h"
#include "app/startup/ConnectionChecker.h"
#include "app/theme/GridSizeChanger.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace app {

// --- The list ------------------------------------------------------------------------------------------

void UIProductModalView::PopulateList() {
    DataHandler* data = DataHandler::Find();
    if (data == nullptr) {
        return;
    }
    std::vector<std::string> names;
    names.reserve(data->modelData.size());
    for (const ModelInfo& record : data->modelData) {
        names.push_back(record.assetName);
    }
    // Built once; again only when the records are others (a later sync): the buttons pick products by
    // their place in the records, which must not point at another product.
    if (!mFolded.empty() && names == mNames) {
        return;
    }
    mNames = std::move(names);
    mFolded.clear();
    mFolded.reserve(mNames.size());
    for (const std::string& name : mNames) {
        mFolded.push_back(ProductSearch::fold(name));
    }
    SearchInput();
}

void UIProductModalView::recordsChanged() {
    PopulateList();
    // Sizes change without the names (a model loaded, the downloads deleted): the dimming follows.
    mRebind = true;
}

// --- The search ----------------------------------------------------------------------------------------

void UIProductModalView::SearchInput() {
    std::vector<std::string> terms =
        ProductSearch::terms(inputField != nullptr ? inputField->text() : std::string());
    results.clear();
    for (std::size_t i = 0; i < mFolded.size(); ++i) {
        if (ProductSearch::matches(mFolded[i], terms)) {
            results.push_back(static_cast<int>(i));
        }
    }
    ClearDropdownResults();
    if (terms.empty()) {
        CurrentResultCount = 0;
        if (searchField != nullptr) {
            searchField->SetDropDown(false);
        }
    } else {
        CurrentResultCount = static_cast<int>(results.size());
        std::size_t rows = std::min(results.size(), static_cast<std::size_t>(std::clamp(maxResults, 3, 60)));
        for (std::size_t k = 0; k < rows; ++k) {
            int index = results[k];
            UIDropdownElementHelper* row = poolRow(k);
            if (row == nullptr) {
                break;
            }
            row->index = index;
            row->node().name = mNames[static_cast<std::size_t>(index)];
            if (row->txfProductName != nullptr) {
                row->txfProductName->text = mNames[static_cast<std::size_t>(index)];
            }
            if (auto* rt = row->getComponent<engine::ui::RectTransform>()) {
                rt->setAnchoredPosition({0.0f, -static_cast<float>(k) * dropdownRowHeight});
            }
            row->node().setActive(true);
        }
        if (dropdownContentParent != nullptr) {
            dropdownContentParent->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical,
                                                             static_cast<float>(rows) * dropdownRowHeight);
            dropdownContentParent->setAnchoredPosition({dropdownContentParent->anchoredPosition().x, 0.0f});
        }
        if (searchField != nullptr) {
            searchField->SetDropDown(!results.empty());
        }
    }
    if (noResults != nullptr) {
        noResults->setActive(!terms.empty() && results.empty());
    }
    if (scrollRect != nullptr) {
        scrollRect->stopMovement();
        scrollRect->setNormalizedPosition({0.0f, 1.0f});
    }
    mRebind = true;
}

void UIProductModalView::ClearDropdownResults() {
    for (UIDropdownElementHelper* row : dropdownElements) {
        if (row != nullptr) {
            row->node().setActive(false);
        }
    }
}

void UIProductModalView::ClearUIElements() {
    if (searchField != nullptr) {
        searchField->Deselected();
        searchField->SetDropDown(false);
    }
    ClearDropdownResults();
    if (inputField != nullptr) {
        inputField->deactivate();
        inputField->setText("");
    }
}

// --- Picking and closing -------------------------------------------------------------------------------

void UIProductModalView::CloseWindow() {
    ClearUIElements();
    if (UIManager* hub = UIManager::Instance) {
        hub->CloseProductSelectionView(false);
    }
}

void UIProductModalView::OnProductSelected(int index, bool isStoredInCache) {
    (void)isStoredInCache;
    UIManager* hub = UIManager::Instance;
    if (hub != nullptr) {
        hub->ShowProductView(false);
    }
    if (ModelManager* models = ModelManager::Find()) {
        models->SetupModel(index);
    }
    ClearUIElements();
    if (hub != nullptr) {
        hub->CloseProductSelectionView(true);
    }
}

// --- The grid's visible window -------------------------------------------------------------------------

engine::ui::GridLayoutGroup* UIProductModalView::grid() const {
    return contentList != nullptr ? contentList->getComponent<engine::ui::GridLayoutGroup>() : nullptr;
}

std::shared_ptr<engine::Texture> UIProductModalView::pictureOf(const ModelInfo& record) const {
    DataHandler* data = DataHandler::Find();
    if (data == nullptr) {
        return nullptr;
    }
    if (!record.picturePath.empty()) {
        auto it = data->pictureReferences.find(record.assetName);
        if (it != data->pictureReferences.end() && it->second) {
            return it->second;
        }
    }
    return data->placeholderTexture;
}

UIModalProductSelector* UIProductModalView::poolButton(std::size_t k) {
    while (selectors.size() <= k) {
        if (productButtonTemplate == nullptr || contentList == nullptr) {
            return nullptr;
        }
        engine::Node* copy = engine::Node::instantiate(*productButtonTemplate, &contentList->node());
        auto* selector = copy->getComponent<UIModalProductSelector>();
        if (selector == nullptr) {
            engine::Node::destroy(copy);
            return nullptr;
        }
        selector->subbed = true;
        selector->onSelected = [this](int index, bool stored) { OnProductSelected(index, stored); };
        selectors.push_back(selector);
        buttonObjects.push_back(copy);
    }
    return selectors[k];
}

UIDropdownElementHelper* UIProductModalView::poolRow(std::size_t k) {
    while (dropdownElements.size() <= k) {
        if (dropdownElementTemplate == nullptr || dropdownContentParent == nullptr) {
            return nullptr;
        }
        engine::Node* copy =
            engine::Node::instantiate(*dropdownElementTemplate, &dropdownContentParent->node());
        auto* row = copy->getComponent<UIDropdownElementHelper>();
        if (row == nullptr) {
            engine::Node::destroy(copy);
            return nullptr;
        }
        row->modal = this;
        if (row->btn != nullptr) {
            row->btn->OnClick.add([row] { row->Clicked(); });
        }
        copy->setActive(false);
        dropdownElements.push_back(row);
    }
    return dropdownElements[k];
}

void UIProductModalView::UpdateVisibleCells() {
    engine::ui::GridLayoutGroup* glg = grid();
    DataHandler* data = DataHandler::Find();
    if (glg == nullptr || contentList == nullptr || scrollRect == nullptr || data == nullptr) {
        return;
    }
    if (mBasePaddingTop < 0.0f) {
        mBasePaddingTop = glg->padding.top;
    }
    int columns = std::max(1, glg->constraintCount);
    float rowHeight = glg->cellSize.y + glg->spacing.y;
    int n = static_cast<int>(results.size());
    int rows = (n + columns - 1) / columns;
    float height = mBasePaddingTop + static_cast<float>(rows) * rowHeight -
                   (rows > 0 ? glg->spacing.y : 0.0f) + glg->padding.bottom;
    if (std::fabs(contentList->size().y - height) > 0.5f) {
        contentList->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, height);
    }

    // The rows in sight, and one more at either end: the scroll view may still move the content later in
    // this frame.
    auto* viewport = scrollRect->viewport != nullptr ? scrollRect->viewport
                                                     : scrollRect->getComponent<engine::ui::RectTransform>();
    float viewHeight = viewport != nullptr ? viewport->size().y : 0.0f;
    float scrolled = std::max(0.0f, contentList->anchoredPosition().y);
    int first = 0;
    int last = -1;
    if (rows > 0 && rowHeight > 0.0f) {
        first = std::clamp(static_cast<int>(std::floor((scrolled - mBasePaddingTop) / rowHeight)) - 1, 0,
                           rows - 1);
        last = std::clamp(
            static_cast<int>(std::floor((scrolled + viewHeight - mBasePaddingTop) / rowHeight)) + 1, first,
            rows - 1);
    }
    int firstCell = first * columns;
    int cells = rows > 0 ? std::min(n - firstCell, (last - first + 1) * columns) : 0;
    glg->padding.top = mBasePaddingTop + static_cast<float>(first) * rowHeight;
    bool moved = firstCell != mFirstCell;
    mFirstCell = firstCell;
    mCellCount = cells;

    bool online = ConnectionChecker::ConnectionStatus();
    std::size_t pool = std::max(selectors.size(), static_cast<std::size_t>(cells));
    for (std::size_t k = 0; k < pool; ++k) {
        if (static_cast<int>(k) >= cells) {
            selectors[k]->node().setActive(false);
            continue;
        }
        UIModalProductSelector* button = poolButton(k);
        if (button == nullptr) {
            break;
        }
        int index = results[static_cast<std::size_t>(firstCell) + k];
        bool fresh = !button->node().activeSelf();
        button->node().setActive(true);
        if (index < 0 || static_cast<std::size_t>(index) >= data->modelData.size()) {
            continue;
        }
        if (fresh || moved || mRebind || button->index != index) {
            const ModelInfo& record = data->modelData[static_cast<std::size_t>(index)];
            button->Bind(index, record, pictureOf(record), online);
        }
    }
    mRebind = false;
}

// --- Lifecycle -----------------------------------------------------------------------------------------

void UIProductModalView::awake() {
    Init();
}

void UIProductModalView::start() {
    if (inputField != nullptr) {
        mSearch = inputField->OnValueChanged.connect([this](const std::string&) { SearchInput(); });
    }
    // New cells: the buttons fit their pictures again.
    if (auto* sizes = contentList != nullptr ? contentList->getComponent<GridSizeChanger>() : nullptr) {
        mGridSize = sizes->OnGridSizeChange.connect([this] {
            for (UIModalProductSelector* button : selectors) {
                button->ChangeImageSize();
            }
        });
    }
}

void UIProductModalView::onEnable() {
    OnProductView.raise(true);
    PopulateList();
    if (DeviceChange* watcher = DeviceChange::Instance) {
        watcher->ForceOrientationChange();
    }
    if (scrollRect != nullptr) {
        scrollRect->stopMovement();
        scrollRect->setNormalizedPosition({0.0f, 1.0f});
    }
    mData = EventManager::OnDataStatusEvent.connect(
        [this](EventType type, EventStatus status, bool success, const std::string&) {
            if (type == EventType::Data && status == EventStatus::Response && success) {
                recordsChanged();
            }
        });
    mCacheCleared = EventManager::OnCacheCleared.connect([this] { mRebind = true; });
    mConnection = ConnectionChecker::OnConnectionUpdate.connect([this](bool) { mRebind = true; });
    mRebind = true;
    UpdateVisibleCells();
}

void UIProductModalView::onDisable() {
    mData.disconnect();
    mCacheCleared.disconnect();
    mConnection.disconnect();
    OnProductView.raise(false);
}

void UIProductModalView::onDestroy() {
    mSearch.disconnect();
    mGridSize.disconnect();
}

void UIProductModalView::lateUpdate() {
    UpdateVisibleCells();
}

void UIProductModalView::remapReferences(const engine::CloneMap& map) {
    UIScreen::remapReferences(map);
    map.remap(productButtonTemplate);
    map.remap(dropdownElementTemplate);
    map.remap(contentList);
    map.remap(dropdownContentParent);
    map.remap(searchField);
    map.remap(inputField);
    map.remap(scrollRect);
    map.remap(noResults);
}

} // namespace app
