#include "engine/store/FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = engine::fs;

TEST(DataFolder, PlainFileNamesOnly) {
    struct Case {
        std::string name;
        bool plain;
    };
    const Case cases[] = {
        {"SeaTrack 60", true},
        {"A-B", true},
        {"Ä ü.x", true},
        {".hidden", true},
        {std::string(200, 'a'), true},
        {std::string(201, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/abs", false},
        {"a\\b", false},
        {"tab\tname", false},
        {"nl\n", false},
        {std::string("nul\0x", 5), false},
        {"del\x7f", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fs::isPlainFileName(c.name), c.plain) << "\"" << c.name << "\"";
    }
}

TEST(DataFolder, SetPathWinsOverTheXdgDefault) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string saved = oldXdg != nullptr ? oldXdg : "";
    fs::setPersistentDataPath({});
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(fs::persistentDataPath(), fs::Path("/tmp/xdg-test/showcase"));
    ::setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
    EXPECT_NE(fs::persistentDataPath().string().rfind("relative", 0), 0U);
    fs::setPersistentDataPath("/data/here");
    EXPECT_EQ(fs::persistentDataPath(), fs::Path("/data/here"));
    fs::setPersistentDataPath({});
    if (oldXdg != nullptr) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST(DataFolder, BatchWritesReplaceWholeFilesAndSyncOnce) {
    auto dir = std::filesystem::temp_directory_path() / ("showcase-test-batch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(fs::writeReplacing(dir / "r.dat", "first version"));
    ASSERT_TRUE(fs::writeReplacing(dir / "r.dat", "second"));
    EXPECT_EQ(*fs::readAll(dir / "r.dat"), "second");
    EXPECT_EQ(fs::listFiles(dir, "*").size(), 1U) << "no temporary file is left behind";
    EXPECT_FALSE(fs::writeReplacing(dir / "missing" / "r.dat", "x"));
    EXPECT_TRUE(fs::syncFileSystem(dir));
    EXPECT_FALSE(fs::syncFileSystem(dir / "missing"));
    std::filesystem::remove_all(dir);
}
