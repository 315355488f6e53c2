#include "engine/store/Prefs.h"

#include "engine/core/Log.h"
#include "engine/store/FileSystem.h"

#include <filesystem>
#include <gtest/gtest.h>

using engine::Prefs;

namespace {

std::filesystem::path prefsFile(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("showcase-prefs-" + std::string(name));
    std::filesystem::remove_all(dir);
    return dir / "prefs.json";
}

} // namespace

TEST(Prefs, ValuesPersistAcrossRunsOnlyAfterFlush) {
    auto file = prefsFile("persist");
    Prefs::open(file);
    EXPECT_EQ(Prefs::getInt("firstlogin"), 0); // a missing key reads as the default
    Prefs::setInt("firstlogin", 3);
    Prefs::setFloat("speed", 0.5f);
    Prefs::setString("name", "x");
    EXPECT_FALSE(engine::fs::fileExists(file)); // kept in memory until flushed
    Prefs::flushIfDue(10.0);
    Prefs::setInt("carousel01", 7);
    Prefs::flushIfDue(10.5); // less than a second later: not yet
    Prefs::open(file);
    EXPECT_EQ(Prefs::getInt("firstlogin"), 3);
    EXPECT_FLOAT_EQ(Prefs::getFloat("speed"), 0.5f);
    EXPECT_EQ(Prefs::getString("name"), "x");
    EXPECT_EQ(Prefs::getInt("carousel01", -1), -1);
    Prefs::setInt("carousel01", 7);
    Prefs::close();
    Prefs::open(file);
    EXPECT_EQ(Prefs::getInt("carousel01"), 7);
    EXPECT_EQ(Prefs::getInt("name", 9), 9); // another type reads as the default
    Prefs::close();
}

TEST(Prefs, CorruptFileStartsEmptyWithWarning) {
    auto file = prefsFile("corrupt");
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(engine::fs::writeAtomic(file, "{not json"));
    engine::LogCapture log;
    Prefs::open(file);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "is not a settings file"));
    EXPECT_FALSE(Prefs::hasKey("x"));
    Prefs::setInt("x", 1);
    Prefs::close();
    Prefs::open(file);
    EXPECT_EQ(Prefs::getInt("x"), 1);
    Prefs::close();
}
