#pragma once

// Loads one product's model archive at a time through the versioned archive cache and keeps it as
// ActiveAssetBundle until the next load.
//
// Two paths, by DeviceInfo::Os: iOS loads the record's urlPath straight through the cache, watching for a
// stalled download; Android and Windows use a cached version when there is one, and otherwise download the
// file with the HTTP client into "assets" and load that file through the cache.

#include "app/shared/ModelInfo.h"
#include "app/shared/Singleton.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>

namespace engine {
class ArchiveCache;
}

namespace app {

class AssetBundleAPI : public Singleton<AssetBundleAPI> {
public:
    std::shared_ptr<engine::ModelArchive> ActiveAssetBundle;
    int cachedVersionsStored = 1;
    engine::RoutineHandle loadRoutine;

    // (record, byte count, updateNow = true, the loaded archive). The record is the loader's own copy; the
    // archive is ActiveAssetBundle.
    engine::Event<AssetBundleAPI, ModelInfo&, int, bool, engine::ModelArchive&>
        OnAssetBundleDownloadCompleted;
    engine::Event<AssetBundleAPI, float> OnAssetBundleDownloadProgress;

    static constexpr float DOWNLOAD_TIMEOUT = 540.0f;
    static constexpr float STALL_TIMEOUT = 14.0f;
    static constexpr float STALL_FAILURE = 13.5f;

    void DownloadAssetBundle(const ModelInfo& model);
    engine::Routine LoadAssetEngineRequest(ModelInfo record);
    engine::Routine LoadAssetUWP(ModelInfo record);
    engine::Routine FetchAssetLocalUWP(ModelInfo record, std::string path);
    void CachedVersionsManager(const std::string& name);

    // Starts EmptyCache without waiting for it.
    void ClearCache();
    engine::Routine EmptyCache();

    // The downloaded archive file of a record: <data>/assets/<assetName><typeArchive>.
    [[nodiscard]] std::string archiveFilePath(const ModelInfo& record) const;

    // The application's versioned archive cache.
    [[nodiscard]] engine::ArchiveCache& cache() const;

private:
    void finish(ModelInfo& record, const std::string& name, const std::string& error, std::int64_t bytes,
                std::shared_ptr<engine::ModelArchive> archive);
    void unloadActive();

    [[nodiscard]] const std::string& typeArchive() const;
};

} // namespace app
