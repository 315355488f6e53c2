#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool echo = true;
};

LogState& state() {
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

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    if (s.echo) {
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may add or remove sinks; iterate over a copy of the ids.
    std::vector<int> ids;
    ids.reserve(s.sinks.size());
    for (const auto& [id, sink] : s.sinks) {
        ids.push_back(id);
    }
    for (int id : ids) {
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
