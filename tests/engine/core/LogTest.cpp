#include "engine/core/Log.h"

#include <gtest/gtest.h>

using engine::Log;
using engine::LogCapture;

// A text from outside can neither start a line of its own nor reach the terminal as a control sequence.
TEST(Log, ControlCharactersAreWrittenAsEscapes) {
    struct Case {
        std::string text;
        std::string logged;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"Dome\n[error] forged line", "Dome\\n[error] forged line"},
        {"a\r\tb", "a\\r\\tb"},
        {"\x1b[31mred\x07", "\\x1b[31mred\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"next\xc2\x85line", "next\\u0085line"}, // C1 control in UTF-8
        {"S\xc3\xbc\xc3\x9f \xc2\xa0\xe2\x80\x94", "S\xc3\xbc\xc3\x9f \xc2\xa0\xe2\x80\x94"}, // text stays
    };
    LogCapture capture;
    Log::setEcho(false);
    for (const auto& c : cases) {
        Log::warning(c.text);
    }
    ASSERT_EQ(capture.lines().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(capture.lines()[i].text, cases[i].logged) << i;
        EXPECT_EQ(capture.lines()[i].level, engine::LogLevel::Warning);
    }
}
