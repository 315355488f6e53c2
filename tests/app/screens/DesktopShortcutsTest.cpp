#include "app/screens/DesktopShortcuts.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/app/screens/HubRig.h"

using namespace hubtest;

namespace {

class DesktopShortcutsTest : public HubRig {
protected:
    void SetUp() override {
        app.add<InputSystem>();
        Node::create("Keys")->addComponent<app::DesktopShortcuts>();
        HubRig::SetUp();
    }
    void press(Key key) {
        Input::key(key, true);
        app.runFrame();
        Input::key(key, false);
        app.runFrame();
    }
};

} // namespace

TEST_F(DesktopShortcutsTest, EscapeGoesBackOneStepAtATime) {
    hub->ShowProductView(false);
    runFade();
    hub->ShowError("Broken", "PROBLEM OCCURRED");
    press(Key::Escape);
    EXPECT_FALSE(hub->showingError);
    EXPECT_EQ(hub->currentScreen, product);
    press(Key::Escape);
    runFade();
    EXPECT_EQ(hub->currentScreen, welcome);
    EXPECT_FALSE(app.quitting()) << "Escape on the home screen does not quit";
}

TEST_F(DesktopShortcutsTest, CtrlQQuits) {
    press(Key::Q);
    EXPECT_FALSE(app.quitting()) << "Q alone is a letter";
    Input::key(Key::LeftCtrl, true);
    press(Key::Q);
    EXPECT_TRUE(app.quitting());
}
