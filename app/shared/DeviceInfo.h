#pragma once

#include <string_view>

namespace app {

enum class OS { iOS = 0, Android = 1, Windows = 2 };
enum class Device { iOS = 0, OSX = 1, Android = 2, UWP = 3, UWP_Mobile = 4 };
enum class DeviceMemory { lowMemoryDevice = 0, standardMemoryDevice = 1, highMemoryDevice = 2 };

// The device profile, computed once at launch.
class DeviceInfo {
public:
    static inline OS Os = OS::Windows;
    static inline app::Device Device = app::Device::UWP;
    static inline DeviceMemory Memory = DeviceMemory::standardMemoryDevice;
    static inline bool EditorMode = false;
    static inline bool TouchMode = false;
    static inline bool IsHighQualityDevice = false;

    static constexpr int memoryLow = 1600;
    static constexpr int memoryHigh = 3200;

    // The platform role this build plays: "" (the desktop's own), "windows", "ios" or "android". Returns
    // false for an unknown name, which leaves the role unchanged.
    static bool SetPlatformRole(std::string_view role);
    static void Initialize();
    static DeviceMemory MemoryClass(int megabytes);

private:
    static inline OS sRoleOs = OS::Windows;
    static inline app::Device sRoleDevice = app::Device::UWP;
    static inline bool sRoleTouch = false;
};

const char* toString(OS os);

} // namespace app
