#include "engine/store/FileSystem.h"

#include "engine/store/FileReplacement.h"
#include "engine/store/FolderReader.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = engine::fs;

namespace {

fs::Path freshFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("showcase-test-" + std::string(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(FileSystem, WriteAtomicReplacesWholeFileAndLeavesNoTemporary) {
    auto dir = freshFolder("atomic");
    auto file = dir / "data.txt";
    ASSERT_TRUE(fs::writeAtomic(file, "first version"));
    ASSERT_TRUE(fs::writeAtomic(file, "second"));
    auto read = fs::readAll(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, "second");
    EXPECT_EQ(fs::listFiles(dir, "*").size(), 1U);
}

TEST(FileSystem, WriteAtomicIntoMissingFolderFailsAndReports) {
    auto dir = freshFolder("missing");
    auto status = fs::writeAtomic(dir / "no" / "such" / "file.txt", "x");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error().find("cannot create"), std::string::npos);
}

TEST(FileSystem, ListFilesMatchesExtensionInOrdinalOrder) {
    auto dir = freshFolder("list");
    for (const char* name : {"b.dat", "B.dat", "a.dat", "a.dat.tmp", "c.png"}) {
        ASSERT_TRUE(fs::writeAtomic(dir / name, "x"));
    }
    std::filesystem::create_directories(dir / "sub.dat");
    // Links count as what they point to.
    std::filesystem::create_symlink(dir / "b.dat", dir / "link.dat");
    std::filesystem::create_symlink(dir / "gone", dir / "dangling.dat");
    auto files = fs::listFiles(dir, "*.dat");
    ASSERT_EQ(files.size(), 4U);
    EXPECT_EQ(files[0].filename(), "B.dat");
    EXPECT_EQ(files[1].filename(), "a.dat");
    EXPECT_EQ(files[2].filename(), "b.dat");
    EXPECT_EQ(files[3].filename(), "link.dat");
    EXPECT_EQ(files[0].parent_path(), dir);
    EXPECT_EQ(fs::listFileNames(dir, "*.png"), std::vector<std::string>{"c.png"});
}

// Whatever the umask, the app's folders are never writable by others.
TEST(FileSystem, FoldersAreMadeWithoutWriteAccessForOthers) {
    auto dir = freshFolder("modes");
    const mode_t previous = ::umask(0);
    const auto made = fs::createFolder(dir / "data" / "modeldata");
    ::umask(previous);
    ASSERT_TRUE(made) << made.error();
    for (const auto& folder : {dir / "data", dir / "data" / "modeldata"}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0755U) << folder;
    }
    ASSERT_TRUE(fs::writeAtomic(dir / "file", "x"));
    EXPECT_FALSE(fs::createFolder(dir / "file" / "below"));
}

// Only temporary files of this program whose writer is gone are removed.
TEST(FileSystem, TemporariesOfAnEndedRunAreRemoved) {
    auto dir = freshFolder("abandoned");
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    const std::string running = std::to_string(::getpid());
    const std::vector<std::string> removed = {"A.dat.tmp-" + gone + "-1f2e",
                                              "xmldata.xml.tmp-" + gone + "-0"};
    const std::vector<std::string> kept = {
        "B.dat.tmp-" + running + "-ab", "C.tmp", "D.tmp-12x-ab", "E.dat", "F.tmp-" + gone + "-xyz",
        ".tmp-" + gone + "-ab"};
    for (const auto& name : removed) {
        ASSERT_TRUE(fs::writeAtomic(dir / name, "x"));
    }
    for (const auto& name : kept) {
        ASSERT_TRUE(fs::writeAtomic(dir / name, "x"));
    }
    EXPECT_EQ(engine::fs::FileReplacement::removeAbandoned(dir), static_cast<int>(removed.size()));
    std::vector<std::string> left = fs::listFileNames(dir, "*");
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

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
