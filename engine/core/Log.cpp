/*
 * Sends each log text to standard error and to a set of registered callbacks, after turning
 * control characters into visible escapes. The info, warning and error calls all end in write(),
 * which escapes only when a scan finds something to escape. Sinks and the echo switch live in one
 * process-wide state that is created on first use. LogCapture is such a sink: it registers itself
 * on construction, stores the escaped lines and unregisters on destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <string>

namespace engine {
namespace {

struct LogState {
    // Ordered by id, and ids only grow, so sinks are called in the order they were added.
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool echo = true;
};

LogState& state() {
    // A local static is built on first use, so logging also works from the initialisers of other
    // static objects.
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "[info] ";
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    }
    return "";
}

// Texts from outside (product names, server answers) must not start lines of their own or reach the terminal
// as control sequences: control characters, C0 and C1 (U+0080..U+009F, in UTF-8), are written as escapes.
bool needsEscape(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f ||
            (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
             static_cast<unsigned char>(text[i + 1]) <= 0x9f)) {
            return true;
        }
    }
    return false;
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    char code[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // After the lead byte c2 the second byte equals the code point, so it can be printed
            // directly.
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            out += code;
            // The second byte of the pair is already covered by the escape.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view raw) {
    std::string safe;
    if (needsEscape(raw)) {
        safe = escaped(raw);
    }
    // Escaping does not yield an empty string, so an empty safe means that raw can be used as it
    // is, without a copy.
    const std::string_view text = safe.empty() ? raw : std::string_view(safe);
    auto& s = state();
    if (s.echo) {
        // The length is passed explicitly because a string_view need not end in a zero.
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may add or remove sinks; iterate over a copy of the ids.
    std::vector<int> ids;
    ids.reserve(s.sinks.size());
    for (const auto& [id, sink] : s.sinks) {
        ids.push_back(id);
    }
    for (int id : ids) {
        // Looked up again because an earlier sink may have removed this one. The function is
        // copied before the call so that a sink can remove itself while it runs.
        auto it = s.sinks.find(id);
        if (it != s.sinks.end()) {
            auto sink = it->second;
            sink(level, text);
        }
    }
}

int Log::addSink(Sink sink) {
    auto& s = state();
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    state().sinks.erase(id);
}

void Log::setEcho(bool echo) {
    state().echo = echo;
}

LogCapture::LogCapture() {
    // The sink holds this, so the object must stay where it is; the header deletes copying for
    // that reason.
    mSink = Log::addSink([this](LogLevel level, std::string_view text) {
        mLines.push_back(LogLine{level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::removeSink(mSink);
}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& line : mLines) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    return count(level, text) > 0;
}

// Counts matching lines, not occurrences: a line "aa" counts once for "a". An empty text matches
// each line of the level.
int LogCapture::count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& line : mLines) {
        if (line.level == level && line.text.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

} // namespace engine
