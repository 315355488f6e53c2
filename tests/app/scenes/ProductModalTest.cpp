// The product list modal as the app builds it: the grid's content, order and visible window, the search
// with its drop-down, picking a product, pictures and dimming.

#include "app/browsing/UIDropdownElementHelper.h"
#include "app/browsing/UIModalProductSelector.h"
#include "app/browsing/UIProductModalView.h"
#include "app/screens/UIProductViewScreen.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/app/scenes/MainScreensRig.h"

#include <fmt/format.h>

using namespace scenestest;

namespace {

class ProductModalTest : public MainScreensRig {
protected:
    app::UIProductModalView* modal = nullptr;

    void open(const ScreenSize& size, std::vector<app::ModelInfo> records) {
        build(size, std::move(records));
        modal = find<app::UIProductModalView>("ProductModal");
        ASSERT_NE(modal, nullptr);
        hub->ShowProductModalView();
        settle();
    }

    // The grid's buttons that show a product, in their order on the screen.
    std::vector<const app::UIModalProductSelector*> shownButtons() const {
        std::vector<const app::UIModalProductSelector*> out;
        for (const auto* s : modal->selectors) {
            if (s->node().activeInHierarchy()) {
                out.push_back(s);
            }
        }
        return out;
    }

    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto* s : shownButtons()) {
            names.push_back(s->productText->text);
        }
        return names;
    }

    std::vector<std::string> dropdownNames() const {
        std::vector<std::string> names;
        for (const auto* row : modal->dropdownElements) {
            if (row->node().activeSelf()) {
                names.push_back(row->txfProductName->text);
            }
        }
        return names;
    }

    void type(const std::string& text) {
        modal->inputField->setText(text);
        app.runFrames(3);
    }

    static std::vector<app::ModelInfo> numbered(int n) {
        std::vector<app::ModelInfo> records;
        for (int i = 0; i < n; ++i) {
            records.push_back(product(fmt::format("P{:05}", i), fmt::format("Product {:05}", i)));
        }
        return records;
    }
};

} // namespace

TEST_F(ProductModalTest, TheGridShowsEveryProductInRecordOrder) {
    open(SIZES[2], {product("BDU2", "Below Deck Unit BDU-2"), product("FLL200", "FleetLink L200"),
                    product("ST060KU", "SeaTrack 60"), product("ST125KUKA", "SeaTrack 125 Ku-Ka")});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Below Deck Unit BDU-2", "FleetLink L200",
                                                      "SeaTrack 60", "SeaTrack 125 Ku-Ka"}));
    auto buttons = shownButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->index, static_cast<int>(i));
        EXPECT_EQ(buttons[i]->node().name, buttons[i]->productText->text) << "named after its product";
    }
    // Five columns on a tablet in landscape, the cells filling the grid's width.
    auto* grid = modal->contentList->getComponent<engine::ui::GridLayoutGroup>();
    EXPECT_EQ(grid->constraintCount, 5);
    float width = modal->contentList->size().x;
    EXPECT_NEAR(grid->cellSize.x, (width - 6 * grid->spacing.x) / 5, 0.01f);
    EXPECT_NEAR(grid->cellSize.y, 1.12f * grid->cellSize.x, 0.01f);
}

TEST_F(ProductModalTest, TenThousandProductsHaveButtonsOnlyForTheRowsInSight) {
    open(SIZES[2], numbered(10000));
    EXPECT_EQ(modal->productCount(), 10000u);
    EXPECT_EQ(modal->results.size(), 10000u);
    auto* grid = modal->contentList->getComponent<engine::ui::GridLayoutGroup>();
    float rowHeight = grid->cellSize.y + grid->spacing.y;
    auto* view = modal->scrollRect->getComponent<engine::ui::RectTransform>();
    int rowsInSight = static_cast<int>(view->size().y / rowHeight) + 1;
    EXPECT_LE(modal->selectors.size(), static_cast<std::size_t>((rowsInSight + 3) * 5));
    EXPECT_EQ(shownNames().front(), "Product 00000");
    // The content is as tall as all 2000 rows, so that the scroll view scrolls through all of them.
    EXPECT_NEAR(modal->contentList->size().y, 2000 * rowHeight - grid->spacing.y + 2 * grid->padding.top,
                rowHeight);

    // Half-way down: the buttons show the products of the rows there, in order, and no more of them.
    modal->scrollRect->setVerticalNormalizedPosition(0.25f);
    app.runFrames(3);
    std::size_t built = modal->selectors.size();
    modal->scrollRect->setVerticalNormalizedPosition(0.5f);
    app.runFrames(3);
    std::vector<std::string> names = shownNames();
    ASSERT_FALSE(names.empty());
    int first = modal->firstShownCell();
    EXPECT_EQ(first % 5, 0);
    EXPECT_NEAR(first, 5000, 5 * rowsInSight + 10);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], fmt::format("Product {:05}", first + static_cast<int>(i)));
    }
    EXPECT_EQ(modal->selectors.size(), built) << "scrolling reuses the buttons";
    // The first button shown stands in the grid where its row is.
    float top = -shownButtons().front()->getComponent<engine::ui::RectTransform>()->anchoredPosition().y;
    EXPECT_NEAR(top, grid->spacing.y + static_cast<float>(first / 5) * rowHeight, 1.0f);
}

TEST_F(ProductModalTest, TypingFiltersTheGridAndDropsDownTheMatchingNames) {
    std::vector<app::ModelInfo> records;
    for (int i = 0; i < 70; ++i) {
        records.push_back(product(fmt::format("K{:02}", i), fmt::format("SeaTrack {:02} Ku-Band", i)));
    }
    records.push_back(product("FLL200", "FleetLink L200"));
    open(SIZES[2], records);
    modal->inputField->activate();
    type("band KU");
    EXPECT_EQ(modal->results.size(), 70u);
    EXPECT_EQ(modal->CurrentResultCount, 70) << "the count goes beyond the rows shown";
    EXPECT_EQ(dropdownNames().size(), 50u);
    EXPECT_EQ(dropdownNames().front(), "SeaTrack 00 Ku-Band");
    EXPECT_TRUE(node("ProductModal/Card/Dropdown")->activeSelf());
    EXPECT_EQ(shownNames().front(), "SeaTrack 00 Ku-Band");

    type("fleet");
    EXPECT_EQ(shownNames(), std::vector<std::string>{"FleetLink L200"});
    EXPECT_EQ(dropdownNames(), std::vector<std::string>{"FleetLink L200"});

    type("nothing like it");
    EXPECT_TRUE(shownNames().empty());
    EXPECT_FALSE(node("ProductModal/Card/Dropdown")->activeSelf());
    EXPECT_TRUE(node("ProductModal/Card/Grid/NoResults")->activeSelf());

    // Cleared: every product again, no drop-down.
    type("   ");
    EXPECT_EQ(modal->results.size(), 71u);
    EXPECT_EQ(modal->CurrentResultCount, 0);
    EXPECT_FALSE(node("ProductModal/Card/Dropdown")->activeSelf());
    EXPECT_FALSE(node("ProductModal/Card/Grid/NoResults")->activeSelf());

    // Input of any length and content filters without trouble.
    for (const std::string& text : {std::string(10000, 'x'), std::string("\x01\x02\x1b[2J"),
                                    std::string("\xE2\x80\x8F\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"),
                                    std::string("\xF0\x9F\x9B\xB0\xEF\xB8\x8F"), std::string("\xFF\xFE")}) {
        type(text);
        EXPECT_LE(modal->results.size(), 71u);
    }
}

TEST_F(ProductModalTest, PickingAProductOpensItInTheProductViewAndClearsTheSearch) {
    open(SIZES[2], {product("FLL200", "FleetLink L200"), product("ST060KU", "SeaTrack 60", 1200)});
    modal->inputField->activate();
    type("60");
    ASSERT_EQ(dropdownNames(), std::vector<std::string>{"SeaTrack 60"});
    modal->dropdownElements.front()->Clicked();
    settle();
    EXPECT_FALSE(hub->showingModalView);
    EXPECT_EQ(hub->currentScreen, hub->productView);
    EXPECT_TRUE(modal->inputField->text().empty());
    EXPECT_FALSE(node("ProductModal/Card/Dropdown")->activeSelf());

    // Opened again from the product view, a tap on a grid button does the same.
    hub->ShowProductModalView();
    settle();
    EXPECT_EQ(shownNames().size(), 2u);
    bool opened = false;
    auto* button = const_cast<app::UIModalProductSelector*>(shownButtons()[1]);
    auto chosen = button->onSelected;
    button->onSelected = [&](int index, bool stored) {
        opened = index == 1 && stored;
        chosen(index, stored);
    };
    button->OnProductSelected();
    settle();
    EXPECT_TRUE(opened) << "the second record, stored on the device";
    EXPECT_FALSE(hub->showingModalView);
}

TEST_F(ProductModalTest, PicturesFallBackToThePlaceholderAndOfflineProductsDim) {
    std::vector<app::ModelInfo> records{product("A", "Alpha"), product("B", "Bravo"),
                                        product("C", "Charlie", 5000)};
    records[0].picturePath = "https://example.test/alpha.png"; // downloaded
    records[1].picturePath = "https://example.test/bravo.png"; // its picture missing
    app::ConnectionChecker::SetConnectionStatus(false);
    build(SIZES[2], records);
    auto picture = std::make_shared<Texture>(Image::filled(40, 20, 3, 10, 120, 200, 255));
    data->pictureReferences["Alpha"] = picture;
    modal = find<app::UIProductModalView>("ProductModal");
    hub->ShowProductModalView();
    settle();
    auto buttons = shownButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->image->texture, picture);
    EXPECT_EQ(buttons[1]->image->texture, data->placeholderTexture);
    EXPECT_EQ(buttons[2]->image->texture, data->placeholderTexture) << "no picture address";
    // Offline, only the product whose model is on the device stands out.
    EXPECT_FLOAT_EQ(buttons[0]->image->color.a, 0.3f);
    EXPECT_FLOAT_EQ(buttons[0]->productText->color.a, 0.3f);
    EXPECT_TRUE(buttons[0]->offlineNote->activeSelf());
    EXPECT_FLOAT_EQ(buttons[2]->image->color.a, 1.0f);
    EXPECT_FALSE(buttons[2]->offlineNote->activeSelf());
    // A landscape picture fits the cell's width, at most 60 % of its height high.
    auto* grid = modal->contentList->getComponent<engine::ui::GridLayoutGroup>();
    Vec2 size = buttons[0]->image->getComponent<engine::ui::RectTransform>()->sizeDelta();
    EXPECT_LE(size.y, 0.6f * grid->cellSize.y + 0.01f);
    EXPECT_NEAR(size.x, 2.0f * size.y, 0.01f);

    // Back online, everything can be fetched.
    app::ConnectionChecker::SetConnectionStatus(true);
    app.runFrames(2);
    EXPECT_FLOAT_EQ(buttons[0]->image->color.a, 1.0f);
    EXPECT_FALSE(buttons[0]->offlineNote->activeSelf());
}

TEST(UIModalProductSelector, FitsPicturesAsTheCellAllows) {
    // A landscape picture 1000 x 500 in a 300-wide cell: 240 x 120 when at most 120 high, 300 x 150 at 200.
    EXPECT_EQ(app::UIModalProductSelector::fitPicture({300, 120}, {1000, 500}, 120), Vec2(240, 120));
    EXPECT_EQ(app::UIModalProductSelector::fitPicture({300, 200}, {1000, 500}, 200), Vec2(300, 150));
    // Upright pictures keep the height.
    EXPECT_EQ(app::UIModalProductSelector::fitPicture({300, 120}, {500, 1000}, 120), Vec2(60, 120));
}
