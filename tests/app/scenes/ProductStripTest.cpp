// The product view's name strip: its names from the model manager, the highlight that follows the shown
// model wherever the change came from, and a pick that shows the model and opens the list.

#include "app/screens/UIProductSelectionController.h"
#include "app/viewer/ModelManager.h"
#include "app/widgets/UIProductSelector.h"
#include "engine/ui/Text.h"
#include "tests/app/scenes/MainScreensRig.h"

using namespace scenestest;

namespace {

class ProductStripTest : public MainScreensRig {
protected:
    app::ModelManager* models = nullptr;
    app::UIProductSelectionController* strip = nullptr;

    void open(std::vector<std::string> names) {
        build(SIZES[4], {product("A1", "Alpha"), product("B2", "Bravo"), product("C3", "Charlie")});
        models = scene->createRoot("Models")->addComponent<app::ModelManager>();
        models->ModelNames = std::move(names);
        strip = app::buildProductStrip(app::UiKit::forCanvas({1280, 800}), scene->find("MainCanvas"));
        app.runFrames(2);
        ASSERT_EQ(strip->selectors.size(), models->ModelNames.size());
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto* s : strip->selectors) {
            out.push_back(s->productText->text);
        }
        return out;
    }

    // The index of every highlighted name, checked against how it is drawn.
    std::vector<int> highlighted() const {
        std::vector<int> out;
        for (const auto* s : strip->selectors) {
            bool bold = s->productText->fontWeight == ui::FontWeight::Bold;
            EXPECT_EQ(bold, s->highlighted()) << s->index;
            EXPECT_EQ(s->productText->color == math::rgba8(0, 183, 251, 255), s->highlighted()) << s->index;
            if (s->highlighted()) {
                out.push_back(s->index);
            }
        }
        return out;
    }
};

} // namespace

TEST(ProductStripLabel, EveryPrefabIsTakenOut) {
    const std::pair<const char*, const char*> cases[] = {
        {"ST150 prefab", "ST150 "},
        {"prefabBDU2prefab", "BDU2"},
        {"Dome", "Dome"},
        {"prefprefabab", "prefab"},
        {"", ""},
    };
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(app::UIProductSelectionController::label(name), shown) << name;
    }
}

TEST_F(ProductStripTest, TheHighlightFollowsTheShownModel) {
    open({"Alpha prefab", "Bravo", "Charlie"});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Alpha ", "Bravo", "Charlie"}));
    EXPECT_TRUE(highlighted().empty()) << "no model shown yet";

    // Changes made elsewhere (the product list, the carousel) move the highlight too.
    for (int shown : {1, 2, 0}) {
        models->CurrentIndex = shown;
        app.runFrames(1);
        EXPECT_EQ(highlighted(), std::vector<int>{shown});
    }
    models->CurrentIndex = -1;
    app.runFrames(1);
    EXPECT_TRUE(highlighted().empty());
}

TEST_F(ProductStripTest, APickHighlightsItAndOpensTheList) {
    open({"Alpha", "Bravo", "Charlie"});
    strip->selectors[2]->OnProductSelected();
    app.runFrames(2); // the model is still loading
    EXPECT_EQ(highlighted(), std::vector<int>{2});
    EXPECT_TRUE(hub->showingModalView);
}
