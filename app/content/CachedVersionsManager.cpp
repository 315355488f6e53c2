#include "app/content/CachedVersionsManager.h"

#include "engine/assets/ArchiveCache.h"
#include "engine/core/Log.h"

namespace app {

bool CachedVersionsManager::Trim(engine::ArchiveCache& cache, const std::string& name, int keep) {
    const auto versions = cache.cachedVersions(name);
    if (static_cast<int>(versions.size()) <= keep) {
        return false;
    }
    const bool cleared = cache.clear(name, versions.front());
    engine::Log::info("Cached versions of " + name + ": " + std::to_string(versions.size()) +
                      "; cleared version " + std::to_string(versions.front()) + (cleared ? "" : " failed"));
    return cleared;
}

} // namespace app
