#pragma once

#include <string>

namespace engine {
class ArchiveCache;
}

namespace app {

// Keeps the archive cache small after a load: when more than `keep` versions of an archive name are cached,
// the first one listed (the least recently used) is cleared. At most one version goes per call, so a cache
// that grew while offline shrinks one load at a time.
class CachedVersionsManager {
public:
    // Returns whether a version was cleared.
    static bool Trim(engine::ArchiveCache& cache, const std::string& name, int keep);
};

} // namespace app
