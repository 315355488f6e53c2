#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

// The one log of the process. Texts are written verbatim, except that control characters are escaped
// ("\n", "\x1b", "\u0085"), so that a text from outside can neither forge a line nor drive the terminal;
// sinks see every line with its level. Standard error gets a copy unless echo is switched off (tests switch
// it off and capture instead).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    static int addSink(Sink sink);
    static void removeSink(int id);
    static void setEcho(bool echo);
};

// Records every line written while it lives; used by tests and by scripts' expect-log steps.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogLine>& lines() const { return mLines; }
    [[nodiscard]] bool contains(std::string_view text) const;
    [[nodiscard]] bool contains(LogLevel level, std::string_view text) const;
    [[nodiscard]] int count(LogLevel level, std::string_view text) const;
    void clear() { mLines.clear(); }

private:
    std::vector<LogLine> mLines;
    int mSink = 0;
};

} // namespace engine
