#include "engine/store/Prefs.h"

#include "engine/core/Log.h"
#include "engine/store/FileSystem.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

struct State {
    std::filesystem::path file;
    nlohmann::json values = nlohmann::json::object();
    bool dirty = false;
    double lastFlush = -1e9;
};

State& state() {
    static State s;
    return s;
}

void set(std::string_view key, nlohmann::json value) {
    auto& s = state();
    auto k = std::string(key);
    if (!s.values.contains(k) || s.values[k] != value) {
        s.values[k] = std::move(value);
        s.dirty = true;
    }
}

} // namespace

void Prefs::open(const std::filesystem::path& file) {
    auto& s = state();
    s.file = file;
    s.values = nlohmann::json::object();
    s.dirty = false;
    if (!fs::fileExists(file)) {
        return;
    }
    auto text = fs::readAll(file);
    if (!text) {
        Log::warning("Prefs: " + text.error() + "; starting with no settings");
        return;
    }
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::warning("Prefs: " + file.string() + " is not a settings file; starting with no settings");
        return;
    }
    s.values = std::move(parsed);
}

void Prefs::close() {
    flush();
    state() = State{};
}

int Prefs::getInt(std::string_view key, int fallback) {
    auto& v = state().values;
    auto it = v.find(std::string(key));
    return it != v.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float Prefs::getFloat(std::string_view key, float fallback) {
    auto& v = state().values;
    auto it = v.find(std::string(key));
    return it != v.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) {
    auto& v = state().values;
    auto it = v.find(std::string(key));
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

void Prefs::setInt(std::string_view key, int value) {
    set(key, value);
}
void Prefs::setFloat(std::string_view key, float value) {
    set(key, value);
}
void Prefs::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool Prefs::hasKey(std::string_view key) {
    return state().values.contains(std::string(key));
}

void Prefs::deleteKey(std::string_view key) {
    if (state().values.erase(std::string(key)) > 0) {
        state().dirty = true;
    }
}

void Prefs::deleteAll() {
    state().values = nlohmann::json::object();
    state().dirty = true;
}

void Prefs::flush() {
    auto& s = state();
    if (!s.dirty || s.file.empty()) {
        return;
    }
    if (auto folder = s.file.parent_path(); !folder.empty()) {
        fs::createFolder(folder);
    }
    auto status = fs::writeAtomic(s.file, s.values.dump(2));
    if (!status) {
        Log::warning("Prefs: " + status.error());
        return;
    }
    s.dirty = false;
}

void Prefs::flushIfDue(double nowSeconds) {
    auto& s = state();
    if (s.dirty && nowSeconds - s.lastFlush >= 1.0) {
        s.lastFlush = nowSeconds;
        flush();
    }
}

} // namespace engine
