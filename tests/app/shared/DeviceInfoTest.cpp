#include "app/shared/DeviceInfo.h"

#include "app/shared/RozerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"

#include <gtest/gtest.h>

using namespace app;
using engine::SystemInfo;

namespace {

struct RestoreSystem {
    ~RestoreSystem() {
        SystemInfo::overrideSystemMemoryMb(std::nullopt);
        SystemInfo::setQualityLevels({"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"});
        SystemInfo::setQualityLevel(3, false);
        SystemInfo::setScreenDpi(std::nullopt);
        DeviceInfo::SetPlatformRole("");
    }
};

} // namespace

TEST(DeviceInfo, MemoryClassBoundaries) {
    RestoreSystem restore;
    struct Case {
        int mb;
        DeviceMemory want;
    };
    const Case cases[] = {
        {1600, DeviceMemory::lowMemoryDevice},      {1, DeviceMemory::lowMemoryDevice},
        {1601, DeviceMemory::standardMemoryDevice}, {3199, DeviceMemory::standardMemoryDevice},
        {3200, DeviceMemory::highMemoryDevice},     {0, DeviceMemory::standardMemoryDevice}};
    for (const auto& c : cases) {
        SystemInfo::overrideSystemMemoryMb(c.mb);
        DeviceInfo::Initialize();
        EXPECT_EQ(DeviceInfo::Memory, c.want) << c.mb;
    }
}

TEST(DeviceInfo, FantasticQualityOnlyOnHighMemoryDesktops) {
    RestoreSystem restore;
    SystemInfo::overrideSystemMemoryMb(8000);
    SystemInfo::setQualityLevels({"Low", "Fantastic", "Fantastic"});
    SystemInfo::setQualityLevel(0, false);
    DeviceInfo::SetPlatformRole("windows");
    DeviceInfo::Initialize();
    EXPECT_TRUE(DeviceInfo::IsHighQualityDevice);
    EXPECT_EQ(SystemInfo::qualityLevel(), 1);

    SystemInfo::setQualityLevel(0, false);
    SystemInfo::setQualityLevels({"Low", "High"});
    DeviceInfo::Initialize();
    EXPECT_FALSE(DeviceInfo::IsHighQualityDevice);
    EXPECT_EQ(SystemInfo::qualityLevel(), 0);

    SystemInfo::setQualityLevels({"Fantastic"});
    DeviceInfo::SetPlatformRole("android");
    DeviceInfo::Initialize();
    EXPECT_FALSE(DeviceInfo::IsHighQualityDevice);
    EXPECT_EQ(DeviceInfo::Os, OS::Android);
    EXPECT_EQ(DeviceInfo::Device, Device::Android);
    EXPECT_TRUE(DeviceInfo::TouchMode);
    EXPECT_FALSE(DeviceInfo::EditorMode);
    EXPECT_FALSE(DeviceInfo::SetPlatformRole("amiga"));
}

TEST(RozerUtils, ScreenDiagonals) {
    RestoreSystem restore;
    struct Case {
        int w;
        int h;
        float dpi;
        float inches;
    };
    const Case cases[] = {{1080, 1920, 440.0f, 5.006f}, {1536, 2048, 264.0f, 9.697f}};
    for (const auto& c : cases) {
        SystemInfo::setScreenSize(c.w, c.h);
        SystemInfo::setScreenDpi(c.dpi);
        engine::LogCapture log;
        EXPECT_NEAR(RozerUtils::DeviceDiagonalSizeInInches(), c.inches, 0.01f);
        EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Getting device inches: "));
    }
}
