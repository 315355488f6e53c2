#include "engine/store/FolderReader.h"

#include "engine/store/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = engine::fs;

namespace {

fs::Path freshFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("showcase-test-" + std::string(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

// Sizes around the reused buffer's first size: the empty file, one that fills it exactly (its end is only
// seen by a second read) and ones that make it grow, read one after another and after a larger one.
TEST(FolderReader, ReadsWholeFilesOfEverySize) {
    const auto dir = freshFolder("folder-reader");
    const std::size_t sizes[] = {5, 0, 4096, 4097, 20000, 3};
    for (std::size_t size : sizes) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>('a' + (i * 7 + size) % 26);
        }
        ASSERT_TRUE(fs::writeAtomic(dir / (std::to_string(size) + ".dat"), bytes));
    }
    fs::FolderReader reader(dir);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t size : sizes) {
            const std::string name = std::to_string(size) + ".dat";
            auto read = reader.read(name);
            ASSERT_TRUE(read) << name << ": " << read.error();
            EXPECT_EQ(*read, *fs::readAll(dir / name)) << name;
        }
    }
}

// What cannot be read fails as readAll fails on it, and a pipe under a record's name does not wait for a
// writer.
TEST(FolderReader, RefusesWhatIsNotAReadableFile) {
    const auto dir = freshFolder("folder-reader-refusals");
    std::filesystem::create_directory(dir / "folder.dat");
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
    fs::FolderReader reader(dir);
    for (const char* name : {"missing.dat", "folder.dat"}) {
        auto read = reader.read(name);
        ASSERT_FALSE(read) << name;
        EXPECT_EQ(read.error(), fs::readAll(dir / name).error()) << name;
    }
    auto pipe = reader.read("pipe.dat");
    ASSERT_FALSE(pipe);
    EXPECT_EQ(pipe.error(), "cannot read " + (dir / "pipe.dat").string());

    fs::FolderReader gone(dir / "no-such-folder");
    auto missing = gone.read("x.dat");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "cannot open " + (dir / "no-such-folder" / "x.dat").string());
}
