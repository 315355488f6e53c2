// Any bytes: an archive opens (and its templates build) or is refused with a text.
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Log.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    engine::ArchiveLimits limits;
    limits.maxImagePixels = 1024 * 1024;
    limits.maxTotalImagePixels = 4 * 1024 * 1024;
    limits.maxVertices = 1 << 20;
    limits.maxIndices = 3 << 20;
    auto archive = engine::ModelArchive::open(std::string(reinterpret_cast<const char*>(data), size), limits);
    if (!archive.ok()) {
        if (archive.error().empty()) {
            std::abort();
        }
        return 0;
    }
    // Every component type the app declares, as the app builds its templates.
    for (auto* node : archive.value()->loadAllAssets(engine::ComponentRegistry::declared())) {
        if (node == nullptr) {
            std::abort();
        }
    }
    archive.value()->unload();
    return 0;
}
