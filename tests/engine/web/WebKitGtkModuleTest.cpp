// The WebKitGTK backend's module as programs open it: found beside the program or in the build, bound
// whole when it is opened, and a clear reason when it cannot be.

#include "engine/web/WebKitGtkModule.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class WebKitGtkModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("webkit-module-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Not a shared object at all, as a half-written or foreign file beside the program would be.
        std::ofstream(dir / "broken.so") << "not a shared object\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(WebKitGtkModuleTest, TheBuiltModuleOpensWithEverySymbolBound) {
    std::vector<fs::path> places = WebKitGtkModule::candidates();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places.front(), fs::read_symlink("/proc/self/exe").parent_path() / WebKitGtkModule::fileName());
    EXPECT_EQ(places.back().filename(), WebKitGtkModule::fileName());

    // Bound at once: an engine symbol this program does not hold would fail here, by name.
    auto factory = WebKitGtkModule::open(places);
    ASSERT_TRUE(factory.ok()) << factory.error();
    EXPECT_NE(*factory, nullptr);
}

TEST_F(WebKitGtkModuleTest, AMissingOrBrokenModuleIsAClearError) {
    struct Case {
        std::vector<fs::path> paths;
        std::string reason;
    };
    const fs::path built = WebKitGtkModule::candidates().back();
    const std::vector<Case> cases = {
        {{dir / "missing.so"}, "No such file"},
        {{dir / "broken.so"}, "broken.so"},
        // The first that exists is the one: a broken module beside the program is not passed over for the
        // build's, which may not be the same version.
        {{dir / "missing.so", dir / "broken.so", built}, "broken.so"},
    };
    for (const auto& c : cases) {
        auto factory = WebKitGtkModule::open(c.paths);
        ASSERT_FALSE(factory.ok()) << c.paths.front();
        EXPECT_TRUE(factory.error().starts_with("The web view library could not be loaded: "))
            << factory.error();
        EXPECT_NE(factory.error().find(c.reason), std::string::npos) << factory.error();
    }
}

} // namespace
