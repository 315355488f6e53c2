/*
 * Runs a table of colour texts through the parser, both accepted and refused ones.
 */
#include "engine/core/HtmlColor.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(HtmlColor, ParsesEveryHtmlFormAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        Color want;
    };
    // In the short forms each digit is doubled, so "#0AE" becomes 00, AA, EE. Letter case does not
    // matter, the '#' is required, and five digits fit no form.
    const Case cases[] = {
        {"#0AE", true, math::rgba8(0x00, 0xAA, 0xEE)},
        {"#0aeF", true, math::rgba8(0x00, 0xAA, 0xEE, 0xFF)},
        {"#00AEEF", true, math::rgba8(0x00, 0xAE, 0xEF)},
        {"#00aeef80", true, math::rgba8(0x00, 0xAE, 0xEF, 0x80)},
        {"00AEEF", false, {}},
        {"#GGGGGG", false, {}},
        {"#12345", false, {}},
        {"", false, {}},
        {"#", false, {}},
    };
    for (const auto& c : cases) {
        auto got = parseHtmlColor(c.text);
        ASSERT_EQ(got.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_TRUE(math::approxEqual(*got, c.want)) << c.text;
        }
    }
}
