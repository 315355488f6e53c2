#include "engine/render/Drivers.h"

#include <dlfcn.h>
#include <link.h>
#include <string_view>

namespace engine::gpu {

void keepGlDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.ends_with("_dri.so") || name.find("libgallium") != std::string_view::npos ||
                name.find("libEGL_mesa") != std::string_view::npos ||
                name.find("libGLX_mesa") != std::string_view::npos) {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

} // namespace engine::gpu
