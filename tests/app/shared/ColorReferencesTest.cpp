#include "app/shared/ColorReferences.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace app;
using engine::LogLevel;

namespace {

class ColorReferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ColorReferences::Initialize("#00AEEF", "#2B363E", "#323232");
        ColorReferences::useDefaultColor = false;
    }
};

} // namespace

TEST_F(ColorReferencesTest, ChangeColorInAppAcceptsOnlySixDigitsAndAlwaysNotifies) {
    struct Case {
        const char* hex;
        bool accepted;
        const char* error; // logged text, or nullptr for none
    };
    const Case cases[] = {
        {"00AEEF", true, nullptr},
        {"#0AE", false, "Hex length incorrect"},
        {"", false, "Hex value is null or empty"},
        {"#GGGGGG", false, nullptr},
        {"#ff8000", true, nullptr},
    };
    for (const auto& c : cases) {
        ColorReferences::primaryColor.color = {0.5f, 0.5f, 0.5f, 0.5f};
        int notified = 0;
        auto conn = ColorReferences::OnSatcomColorUpdate.connect([&](ColorType t) {
            EXPECT_EQ(t, ColorType::primaryColor);
            ++notified;
        });
        engine::LogCapture log;
        ColorReferences::ChangeColorInApp(ColorType::primaryColor, c.hex);
        EXPECT_EQ(notified, 1) << c.hex;
        EXPECT_FALSE(ColorReferences::useDefaultColor);
        bool changed = ColorReferences::primaryColor.color != engine::Color(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(changed, c.accepted) << c.hex;
        if (c.error != nullptr) {
            EXPECT_TRUE(log.contains(LogLevel::Error, c.error)) << c.hex;
        } else {
            EXPECT_EQ(log.count(LogLevel::Error, ""), 0) << c.hex;
        }
    }
    EXPECT_NEAR(ColorReferences::primaryColor.color.g, 128.0f / 255.0f, 1e-6f);
}

TEST_F(ColorReferencesTest, ClearKeepsPartnerColourAndSwitchesToDefaults) {
    ColorReferences::ChangeColorInApp(ColorType::secondaryColor, "#102030");
    int cleared = 0;
    auto conn = ColorReferences::OnSatcomClearColor.connect([&] { ++cleared; });
    ColorReferences::ClearColorType();
    SatcomColor c = ColorReferences::GetColor(ColorType::secondaryColor);
    EXPECT_TRUE(ColorReferences::useDefaultColor);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(engine::math::approxEqual(c.color, engine::math::rgba8(0x10, 0x20, 0x30)));
    EXPECT_TRUE(engine::math::approxEqual(c.defaultColor, engine::math::rgba8(0x2B, 0x36, 0x3E)));
    SatcomColor none = ColorReferences::GetColor(static_cast<ColorType>(7));
    EXPECT_EQ(none.color, engine::Color(0.0f));
    EXPECT_EQ(none.defaultColor, engine::Color(0.0f));
}

TEST_F(ColorReferencesTest, DefaultFromHexTakesEveryHtmlFormWithoutMessages) {
    engine::LogCapture log;
    SatcomColor c;
    EXPECT_TRUE(c.setDefaultColorFromHex("0AE", false));
    EXPECT_TRUE(engine::math::approxEqual(c.defaultColor, engine::math::rgba8(0x00, 0xAA, 0xEE)));
    EXPECT_EQ(c.color, engine::Color(0.0f));
    EXPECT_TRUE(c.setDefaultColorFromHex("#11223380", true));
    EXPECT_NEAR(c.color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(c.setDefaultColorFromHex("", true));
    EXPECT_FALSE(c.setDefaultColorFromHex("#12345", true));
    EXPECT_TRUE(log.lines().empty());
}
