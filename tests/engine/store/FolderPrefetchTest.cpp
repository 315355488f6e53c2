#include "engine/store/FolderPrefetch.h"

#include "engine/store/FileSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace fs = engine::fs;

// Enough files for every thread to take a part of its own; the listing holds a missing file and a folder, and
// the files are asked for out of order, some twice.
TEST(FolderPrefetch, AnswersEveryListedFileAsReadingItWould) {
    const auto dir = std::filesystem::temp_directory_path() / "showcase-test-folder-prefetch";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder.dat");
    std::vector<std::string> names;
    for (int i = 0; i < 1500; ++i) {
        const std::string name = "r" + std::to_string(i) + ".dat";
        names.push_back(name);
        if (i % 500 == 7) {
            continue; // listed, then gone
        }
        // Sizes from empty to a few pages, so that some outgrow a reader's buffer.
        ASSERT_TRUE(
            fs::writeAtomic(dir / name, std::string(static_cast<std::size_t>(i * 37 % 9000), 'a' + i % 26)));
    }
    names.push_back("folder.dat");

    for (unsigned threads : {1U, 3U}) {
        fs::FolderPrefetch prefetch(dir, names, threads);
        std::vector<std::size_t> order(names.size() + 40);
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i % names.size();
        }
        std::shuffle(order.begin(), order.end(), std::mt19937(threads));
        for (std::size_t index : order) {
            const auto expected = fs::readAll(dir / names[index]);
            const auto got = prefetch.read(index);
            ASSERT_EQ(static_cast<bool>(got), static_cast<bool>(expected)) << names[index];
            if (expected) {
                EXPECT_EQ(*got, *expected) << names[index];
            } else {
                EXPECT_EQ(got.error(), expected.error()) << names[index];
            }
        }
        EXPECT_FALSE(prefetch.read(names.size()));
    }
    std::filesystem::remove_all(dir);
}
