#include "app/shared/DeviceInfo.h"

#include "engine/core/SystemInfo.h"

namespace app {

bool DeviceInfo::SetPlatformRole(std::string_view role) {
    // The Linux desktop plays the Windows desktop's role; --device lets every other platform path run here.
    if (role.empty() || role == "windows") {
        sRoleOs = OS::Windows;
        sRoleDevice = app::Device::UWP;
        sRoleTouch = false;
    } else if (role == "ios") {
        sRoleOs = OS::iOS;
        sRoleDevice = app::Device::iOS;
        sRoleTouch = true;
    } else if (role == "android") {
        sRoleOs = OS::Android;
        sRoleDevice = app::Device::Android;
        sRoleTouch = true;
    } else {
        return false;
    }
    return true;
}

DeviceMemory DeviceInfo::MemoryClass(int megabytes) {
    if (megabytes > 0 && megabytes <= memoryLow) {
        return DeviceMemory::lowMemoryDevice;
    }
    if (megabytes >= memoryHigh) {
        return DeviceMemory::highMemoryDevice;
    }
    return DeviceMemory::standardMemoryDevice;
}

void DeviceInfo::Initialize() {
    Os = sRoleOs;
    Device = sRoleDevice;
    TouchMode = sRoleTouch;
    EditorMode = false;
    IsHighQualityDevice = false;
    Memory = MemoryClass(engine::SystemInfo::systemMemoryMb());

    if ((Device == app::Device::OSX || Device == app::Device::UWP) &&
        Memory == DeviceMemory::highMemoryDevice) {
        const auto& levels = engine::SystemInfo::qualityLevels();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i] == "Fantastic") {
                IsHighQualityDevice = true;
                engine::SystemInfo::setQualityLevel(static_cast<int>(i), true);
                break;
            }
        }
    }
}

const char* toString(OS os) {
    switch (os) {
    case OS::iOS:
        return "iOS";
    case OS::Android:
        return "Android";
    case OS::Windows:
        return "Windows";
    }
    return "?";
}

} // namespace app
