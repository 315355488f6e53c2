// The desktop module as programs open it: bound whole and making its platform, or a clear reason.

#include "engine/platform/DesktopModule.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

TEST(DesktopModule, TheBuiltModuleOpensWithEverySymbolBoundAndMakesItsPlatform) {
    // Bound at once: an engine symbol this program does not hold would fail here, by name.
    auto opened = DesktopModule::platform();
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_NE(*opened, nullptr);
    auto again = DesktopModule::platform();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *opened);
    EXPECT_EQ(DesktopModule::candidates().back().filename(), DesktopModule::fileName());
}

TEST(DesktopModule, AMissingModuleIsAClearError) {
    const auto missing =
        std::filesystem::temp_directory_path() / "no-such-folder" / DesktopModule::fileName();
    auto opened = DesktopModule::open({missing});
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().starts_with("The desktop window library could not be loaded: "))
        << opened.error();
    EXPECT_NE(opened.error().find("No such file"), std::string::npos) << opened.error();
}

} // namespace
