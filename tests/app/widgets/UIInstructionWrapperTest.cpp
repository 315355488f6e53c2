#include "app/widgets/UIInstructionWrapper.h"

#include "app/shared/DeviceInfo.h"
#include "engine/ui/Text.h"
#include "tests/app/widgets/WidgetFixture.h"

using namespace widgettest;

TEST(UIInstructionWrapper, ShowsTouchOrMouseHelpAndHidesTouchOnlyGestures) {
    struct Case {
        bool touch;
        const char* texts[3];
        bool touchOnlyShown;
    };
    const Case cases[] = {
        {true, {"1 finger drag", "pinch", "3 finger drag"}, true},
        {false, {"left click", "scroll", "right click"}, false},
    };
    for (const auto& c : cases) {
        Application app;
        app.scenes().createScene("Help");
        app::DeviceInfo::TouchMode = c.touch;
        Node* root = Node::create("Help");
        app::UIInstructionWrapper* help = nullptr;
        Node* rows[3];
        ui::Image* icons[3];
        ui::Text* labels[3];
        for (int i = 0; i < 3; ++i) {
            rows[i] = Node::create("Row", root);
            icons[i] = Node::create("Icon", rows[i])->addComponent<ui::Image>();
            Node::create("Title", rows[i])->addComponent<ui::Text>()->text = "title";
            labels[i] = Node::create("Hint", rows[i])->addComponent<ui::Text>(); // the last label is the hint
        }
        ui::Image* touchOnly = Node::create("Dome", root)->addComponent<ui::Image>();
        root->setActive(false);
        help = root->addComponent<app::UIInstructionWrapper>();
        help->rotate = rows[0];
        help->zoom = rows[1];
        help->pan = rows[2];
        help->dome = touchOnly;
        for (int i = 0; i < 3; ++i) {
            help->touch[i] = std::make_shared<ui::Sprite>();
            help->mouse[i] = std::make_shared<ui::Sprite>();
        }
        root->setActive(true);
        app.runFrame();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(labels[i]->text, c.texts[i]);
            EXPECT_EQ(icons[i]->sprite, c.touch ? help->touch[i] : help->mouse[i]);
        }
        EXPECT_EQ(touchOnly->node().activeSelf(), c.touchOnlyShown);
    }
    app::DeviceInfo::TouchMode = false;
}
