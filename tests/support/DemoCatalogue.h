#pragma once

// The demo catalogue as the build's generator writes it, for tests that check the app against the real demo
// products. Generated once per test program into a temporary folder, removed when the program ends.

#include <filesystem>
#include <vector>

namespace test {

// The catalogue's folder; empty when the generator is not built or fails.
const std::filesystem::path& demoCatalogue();
// The model archives in this build's archive format (label 1-4), sorted by file name; empty without a
// catalogue.
std::vector<std::filesystem::path> demoArchives();
// Of those, the newest version of each product: the archive the app chooses.
std::vector<std::filesystem::path> newestDemoArchives();

} // namespace test
