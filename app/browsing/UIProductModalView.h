#pragma once

// The product list modal: every product of the local catalogue as a grid of picture-and-name buttons,
// with a search box that filters the grid and drops down the matching names.
//
// Sections of UIProductModalView.cpp: the list (building it from the records, keeping it current), the
// search, picking and closing, the grid's visible window, lifecycle.

#include "app/browsing/ProductSearch.h"
#include "app/shared/UIScreen.h"
#include "engine/core/Event.h"
#include "engine/ui/UIBehaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class Texture;
namespace ui {
class GridLayoutGroup;
class InputField;
class RectTransform;
class ScrollRect;
} // namespace ui
} // namespace engine

namespace app {

class UIDropdownElementHelper;
class UIModalProductSelector;
class UISearchField;
class ModelInfo;

// Only the grid's visible rows have buttons: a catalogue of thousands scrolls as smoothly as one of eight.
// The buttons are copies of productButtonTemplate that take the product of their cell as the grid scrolls
// or filters (selectors, buttonObjects); the drop-down likewise keeps at most maxResults rows.
class UIProductModalView : public engine::ui::UIBehaviour<UIProductModalView, UIScreen> {
public:
    engine::Node* productButtonTemplate = nullptr;    // carries a UIModalProductSelector
    engine::Node* dropdownElementTemplate = nullptr;  // carries a UIDropdownElementHelper
    engine::ui::RectTransform* contentList = nullptr; // the grid (GridLayoutGroup, GridSizeChanger)
    engine::ui::RectTransform* dropdownContentParent = nullptr;
    UISearchField* searchField = nullptr;
    engine::ui::InputField* inputField = nullptr;
    engine::ui::ScrollRect* scrollRect = nullptr;
    // Shown instead of the grid while nothing matches the search.
    engine::Node* noResults = nullptr;

    std::vector<UIModalProductSelector*> selectors;
    std::vector<engine::Node*> buttonObjects;
    std::vector<UIDropdownElementHelper*> dropdownElements;
    // Record indices matching the current search, in record order (all records without a search).
    std::vector<int> results;
    int maxResults = 50;        // 3 .. 60
    int CurrentResultCount = 0; // matches of the search, beyond maxResults too
    float dropdownRowHeight = 44.0f;

    // True when the modal is enabled, false when disabled.
    engine::Event<UIProductModalView, bool> OnProductView;

    // Builds the list from the records; again only when the records are others than it was built from.
    void PopulateList();
    // The search box's text changed.
    void SearchInput();
    void ClearDropdownResults();
    void ClearUIElements();
    void CloseWindow();
    void OnProductSelected(int index, bool isStoredInCache);

    // The products listed, in record order (their record indices), and the names as the search folds them.
    [[nodiscard]] std::size_t productCount() const { return mFolded.size(); }
    // The grid's cells that have a button now: first record position in results and how many.
    [[nodiscard]] int firstShownCell() const { return mFirstCell; }
    [[nodiscard]] int shownCellCount() const { return mCellCount; }
    // Lays out the grid's visible window now (the frame does it late in every frame).
    void UpdateVisibleCells();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onDestroy() override;

    void recordsChanged();
    void refreshShown();
    [[nodiscard]] std::shared_ptr<engine::Texture> pictureOf(const ModelInfo& record) const;
    [[nodiscard]] engine::ui::GridLayoutGroup* grid() const;
    UIModalProductSelector* poolButton(std::size_t k);
    UIDropdownElementHelper* poolRow(std::size_t k);

    std::vector<std::string> mNames;            // the records' names the list was built from
    std::vector<ProductSearch::Folded> mFolded; // the same, folded for the search
    float mBasePaddingTop = -1.0f;
    int mFirstCell = 0;
    int mCellCount = 0;
    bool mRebind = true;
    engine::ScopedConnection mData;
    engine::ScopedConnection mCacheCleared;
    engine::ScopedConnection mConnection;
    engine::ScopedConnection mSearch;
    engine::ScopedConnection mGridSize;
};

} // namespace app
