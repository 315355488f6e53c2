// The background switch and everything that follows it, and the elements that follow the palette.

#include "app/shared/ColorReferences.h"
#include "app/theme/ChangeSpriteOnBGChange.h"
#include "app/theme/SetSatcomColor.h"
#include "app/theme/SliderValueColorChange.h"
#include "app/theme/TextColors.h"
#include "app/theme/ThemeSprites.h"
#include "app/theme/UIBackgroundColorChanger.h"
#include "app/theme/UIBackgroundColorSprite.h"
#include "app/theme/UIBackgroundColorText.h"
#include "app/widgets/SnapSlider.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

using namespace app;
using engine::Color;
using engine::Node;
namespace ui = engine::ui;

namespace {

const Color DARK = engine::math::rgba8(25, 32, 37);
const Color LIGHT = engine::math::rgba8(244, 244, 244);

class ThemeTest : public ::testing::Test {
protected:
    engine::Application app;
    engine::Scene* scene = app.scenes().createScene("Theme");

    // The palette is static state that outlives a test, so it is set to the same three colours
    // before and after every test of this fixture. Without the second reset, a partner's colour
    // given to ChangeColorInApp could reach whatever runs next in the process.
    void SetUp() override {
        ColorReferences::Initialize("#00AEEF", "#2B363E", "#323232");
        ColorReferences::useDefaultColor = false;
    }
    void TearDown() override {
        ColorReferences::Initialize("#00AEEF", "#2B363E", "#323232");
        ColorReferences::useDefaultColor = false;
    }

    engine::Camera* camera(Color clear) {
        auto* cam = Node::create("Camera")->addComponent<engine::Camera>();
        cam->backgroundColor = clear;
        return cam;
    }
};

// The tolerance of 1/512 is just under half an 8-bit step (1/255 is about 0.0039, half of it
// 0.00196), so float rounding passes while a difference of one step in any channel fails. Alpha is
// compared too, which matters for the switch track's off colour with its alpha of 0.4.
bool near(Color a, Color b) {
    return glm::all(glm::lessThan(glm::abs(a - b), Color(1.0f / 512.0f)));
}

} // namespace

TEST_F(ThemeTest, TheChangerReadsTheCameraAtStartAndSwitchesItWithEachOfItsControls) {
    struct Case {
        Color clear;
        BackgroundColor start;
        Color applied;
    };
    // The first camera already has the light colour and keeps it. The second, at (200, 202, 205),
    // matches neither background colour, is taken as grey and gets overwritten with DARK, so
    // starting up normalises the camera as well as reading it.
    for (const Case& c : {Case{LIGHT, BackgroundColor::White, LIGHT},
                          Case{engine::math::rgba8(200, 202, 205), BackgroundColor::Grey, DARK}}) {
        engine::Camera* cam = camera(c.clear);
        Node* n = Node::create("Changer");
        auto* toggle = Node::create("Toggle", n)->addComponent<ui::Toggle>();
        auto* snap = Node::create("Switch", n)->addComponent<SnapSlider>();
        snap->slider = snap->node().addComponent<ui::Slider>();
        auto* changer = n->addComponent<UIBackgroundColorChanger>();
        changer->targetCamera = cam;
        changer->toggle = toggle;
        changer->snapSlider = snap;
        std::vector<BackgroundColor> told;
        auto conn = changer->OnColorChanged.connect([&](BackgroundColor b) { told.push_back(b); });
        app.runFrame();
        EXPECT_EQ(changer->currentColor, c.start);
        EXPECT_TRUE(near(cam->backgroundColor, c.applied));
        // The controls show the colour; matching them announced nothing.
        EXPECT_EQ(toggle->isOn(), c.start == BackgroundColor::Grey);
        EXPECT_EQ(snap->isOn(), c.start == BackgroundColor::Grey);
        EXPECT_TRUE(told.empty());

        // Moves the switch away from the starting colour: a white start turns it on and expects
        // Grey, a grey start turns it off and expects White. The size check asks for a single
        // announcement, so bringing the toggle into line must not raise a second one.
        snap->setIsOn(c.start != BackgroundColor::Grey);
        const BackgroundColor other =
            c.start == BackgroundColor::Grey ? BackgroundColor::White : BackgroundColor::Grey;
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told.back(), other);
        EXPECT_TRUE(near(cam->backgroundColor, other == BackgroundColor::White ? LIGHT : DARK));
        toggle->setIsOn(!toggle->isOn()); // on is grey
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told.back(), toggle->isOn() ? BackgroundColor::Grey : BackgroundColor::White);
        Node::destroy(n);
        Node::destroy(&cam->node());
        app.runFrame();
    }
}

// The log capture has to exist before the frame, because the warning comes while the changer
// starts. Toggle has the same sense as the controls, so false asks for white; the colour is stored
// and announced once even though there is no camera to paint.
TEST_F(ThemeTest, WithoutACameraTheChangerWarnsAndStillAnnounces) {
    Node* n = Node::create("Changer");
    auto* changer = n->addComponent<UIBackgroundColorChanger>();
    engine::LogCapture log;
    app.runFrame();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Please assign camera!"));
    int told = 0;
    auto conn = changer->OnColorChanged.connect([&](BackgroundColor) { ++told; });
    changer->Toggle(false);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(changer->currentColor, BackgroundColor::White);
}

// The three followers of the background, each in its modes, fed by one announcement and by the colour last
// announced when they start; destroyed, they no longer listen.
TEST_F(ThemeTest, FollowersOfTheBackgroundTakeItsColourAndForgetItWhenDestroyed) {
    // A feed carries two pointers: the signal for changes, and the last announced colour for a
    // follower that is just starting. The variable behind the second one stays White throughout,
    // so what the followers do after a raise comes from the signal's argument.
    engine::Signal<BackgroundColor> announcements;
    BackgroundColor last = BackgroundColor::White;
    const BackgroundColorFeed feed{&announcements, &last};

    // With overrideColor on, the component tints its image; left off, it swaps sprites, as the
    // next test shows. The mode and the feed are set before the first frame because the starting
    // colour is worked out from them then.
    auto tinted = [&](bool contrast) {
        auto* img = Node::create("Tinted")->addComponent<ui::Image>();
        auto* s = img->node().addComponent<UIBackgroundColorSprite>();
        s->overrideColor = true;
        s->contrast = contrast;
        s->feed = feed;
        return img;
    };
    ui::Image* contrasting = tinted(true);
    ui::Image* matching = tinted(false);
    auto text = [&](bool contrast) {
        auto* t = Node::create("Label")->addComponent<ui::Text>();
        auto* f = t->node().addComponent<UIBackgroundColorText>();
        f->contrastToBackground = contrast;
        f->feed = feed;
        return t;
    };
    ui::Text* onPlate = text(false);
    ui::Text* onView = text(true);
    auto dark = ui::Sprite::circle();
    auto light = ui::Sprite::roundedRect();
    auto* swapped = Node::create("Swapped")->addComponent<ui::Image>();
    auto* swap = swapped->node().addComponent<ChangeSpriteOnBGChange>();
    swap->spriteForDarkBG = dark;
    swap->spriteForLightBG = light;
    swap->feed = feed;

    app.runFrame(); // they start on the white background last announced
    const Color grey = engine::math::rgba8(161, 161, 161);
    EXPECT_TRUE(near(contrasting->color, grey));
    EXPECT_TRUE(near(matching->color, LIGHT));
    EXPECT_TRUE(near(onView->color, TextColors::defaultGrey));
    EXPECT_TRUE(near(onPlate->color, TextColors::white));
    EXPECT_EQ(swapped->sprite, light);

    // Each pair trades places: the contrasting image goes from grey 161 to light and the matching
    // one from light to grey, and the two labels do the same between default grey and white. No
    // frame runs before the checks, so the followers must act inside raise.
    announcements.raise(BackgroundColor::Grey);
    EXPECT_TRUE(near(contrasting->color, LIGHT));
    EXPECT_TRUE(near(matching->color, grey));
    EXPECT_TRUE(near(onView->color, TextColors::white));
    EXPECT_TRUE(near(onPlate->color, TextColors::defaultGrey));
    EXPECT_EQ(swapped->sprite, dark);

    Node::destroy(&onView->node());
    app.runFrame();
    announcements.raise(BackgroundColor::White); // nothing reaches the destroyed label
    EXPECT_TRUE(near(contrasting->color, grey));
}

// Untinted, an image takes the sprite of its own name drawn for the new background.
TEST_F(ThemeTest, AnUntintedSpriteIsSwappedForTheBuiltInOneOfTheBackground) {
    // Each call makes a new sprite object, so sprites of the same name still differ as pointers
    // and the checks below can tell which of them the image holds.
    auto arrow = [](const char* name) {
        auto s = std::make_shared<ui::Sprite>();
        s->name = name;
        return s;
    };
    ThemeSprites::add(BackgroundColor::White, arrow("Arrow"));
    ThemeSprites::add(BackgroundColor::Grey, arrow("Arrow"));
    auto whiteArrow = ThemeSprites::load("UI/White/Arrow");
    auto greyArrow = ThemeSprites::load("UI/Grey/Arrow");
    ASSERT_NE(whiteArrow, nullptr);
    ASSERT_NE(greyArrow, whiteArrow);
    auto* img = Node::create("Arrow")->addComponent<ui::Image>();
    // A third sprite called Arrow, registered nowhere: its name is what leads to UI/White/Arrow or
    // UI/Grey/Arrow. The sprite swapped in carries the same name, which is why switching to the
    // other background works again afterwards.
    img->sprite = arrow("Arrow");
    auto* s = img->node().addComponent<UIBackgroundColorSprite>();
    app.runFrame();
    s->OnBackgroundColorChanged(BackgroundColor::White);
    EXPECT_EQ(img->sprite, whiteArrow);
    s->OnBackgroundColorChanged(BackgroundColor::Grey);
    EXPECT_EQ(img->sprite, greyArrow);
    img->sprite = arrow("Missing");
    engine::LogCapture log;
    s->OnBackgroundColorChanged(BackgroundColor::White);
    EXPECT_EQ(img->sprite->name, "Missing") << "kept when there is no sprite for the background";
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "UI/White/Missing"));
    engine::Resources::clear();
}

// A partner's colour reaches the palette followers, a logout takes them back; one enabled later takes the
// palette's state after its first frame.
TEST_F(ThemeTest, PaletteFollowersTakeAPartnersColourAndTheDefaultAgain) {
    const Color partner = engine::math::rgba8(0x0B, 0x5F, 0xA5);
    const Color ours = ColorReferences::GetColor(ColorType::primaryColor).defaultColor;
    auto* img = Node::create("Button")->addComponent<ui::Image>();
    img->node().addComponent<SetSatcomColor>();
    // Set up before it comes to life, as a scene builder does.
    Node* labelNode = Node::create("Label");
    labelNode->setActive(false);
    auto* label = labelNode->addComponent<ui::Text>();
    auto* text = labelNode->addComponent<SetSatcomColor>();
    text->reference = MaterialType::tmpColor;
    text->type = ColorType::secondaryColor;
    labelNode->setActive(true);
    app.runFrame();
    EXPECT_TRUE(near(img->color, ours));

    ColorReferences::ChangeColorInApp(ColorType::primaryColor, "#0B5FA5");
    EXPECT_TRUE(near(img->color, partner));
    EXPECT_TRUE(near(label->color, ColorReferences::GetColor(ColorType::secondaryColor).color))
        << "another entry's change leaves it as it was";

    Node* later = Node::create("Later");
    later->setActive(false);
    auto* lateImg = later->addComponent<ui::Image>();
    later->addComponent<SetSatcomColor>();
    later->setActive(true);
    EXPECT_FALSE(near(lateImg->color, partner)) << "not before the frame's end";
    app.runFrame();
    EXPECT_TRUE(near(lateImg->color, partner));

    // The late image missed the partner's announcement and took the colour from the palette
    // instead. It must be listening all the same, or this reset would leave it in the partner's
    // colour.
    ColorReferences::ClearColorType();
    EXPECT_TRUE(near(img->color, ours));
    EXPECT_TRUE(near(lateImg->color, ours));
}

TEST_F(ThemeTest, ASwitchTrackFollowsItsValueAndThePartnersColourWhenOn) {
    const Color partner = engine::math::rgba8(0x1E, 0x7F, 0x4F);
    const Color off = Color(0.5f, 0.5f, 0.5f, 0.4f);
    // The tint is given no slider; it follows the one on the parent node. The switch stays
    // inactive until its value and the tint's colours are in place, so the components come to life
    // with their final settings.
    auto track = [&](float value) {
        Node* n = Node::create("Switch");
        n->setActive(false);
        auto* slider = n->addComponent<ui::Slider>();
        slider->setValue(value);
        Node* t = Node::create("Track", n);
        auto* img = t->addComponent<ui::Image>();
        auto* tint = t->addComponent<SliderValueColorChange>();
        tint->ZeroColor = off;
        tint->OneColor = ColorReferences::GetColor(ColorType::primaryColor).color;
        tint->useColorReference = true;
        n->setActive(true);
        return std::pair{slider, img};
    };
    auto [full, fullImg] = track(1.0f);
    auto [half, halfImg] = track(0.5f);
    app.runFrame();
    const Color ours = ColorReferences::GetColor(ColorType::primaryColor).color;
    EXPECT_TRUE(near(fullImg->color, ours));
    EXPECT_TRUE(near(halfImg->color, engine::math::lerp(off, ours, 0.5f)));

    // At value 1 the track shows OneColor alone and is repainted immediately. At 0.5 it keeps its
    // mix with the old colour, and the new one shows from the next setValue on. At 0 the palette
    // has no share in the colour at all.
    ColorReferences::ChangeColorInApp(ColorType::primaryColor, "#1E7F4F");
    EXPECT_TRUE(near(fullImg->color, partner)) << "an on switch turns at once";
    EXPECT_TRUE(near(halfImg->color, engine::math::lerp(off, ours, 0.5f))) << "the others when they move";
    half->setValue(1.0f);
    EXPECT_TRUE(near(halfImg->color, partner));
    half->setValue(0.0f);
    EXPECT_TRUE(near(halfImg->color, off));

    ColorReferences::ClearColorType();
    half->setValue(1.0f);
    EXPECT_TRUE(near(halfImg->color, ours));
    (void)full;
}
