#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Persistent key-value settings (ints, floats, strings) in one JSON file of the data folder. Values live in
// memory; the file is rewritten atomically on flush(), which the frame loop calls at most once a second,
// on pause and at exit, so that a write every frame stays cheap.
class Prefs {
public:
    // Where the values are kept; loads what the file holds. An unreadable file is logged and starts empty.
    static void open(const std::filesystem::path& file);
    static void close();

    static int getInt(std::string_view key, int fallback = 0);
    static float getFloat(std::string_view key, float fallback = 0.0f);
    static std::string getString(std::string_view key, std::string_view fallback = "");
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Writes pending changes now.
    static void flush();
    // Writes pending changes if the last write is at least a second old (by the given clock).
    static void flushIfDue(double nowSeconds);
};

} // namespace engine
