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
#include "engine/net/HttpClient.h"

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
    // The archive download of the desktop and Android path has received nothing for STALL_NOTICE seconds
    // (true), or receives again (false). Its time-out stays DOWNLOAD_TIMEOUT; the user is told meanwhile and
    // may cancel it (CancelDownload).
    engine::Event<AssetBundleAPI, bool> OnAssetBundleDownloadStalled;

    static constexpr float DOWNLOAD_TIMEOUT = 540.0f;
    static constexpr float STALL_TIMEOUT = 14.0f;
    static constexpr float STALL_FAILURE = 13.5f;
    static constexpr float STALL_NOTICE = 14.0f;

    void DownloadAssetBundle(const ModelInfo& model);
    engine::Routine LoadAssetEngineRequest(ModelInfo record);
    engine::Routine LoadAssetUWP(ModelInfo record);
    engine::Routine FetchAssetLocalUWP(ModelInfo record, std::string path);
    void CachedVersionsManager(const std::string& name);

    // Ends the running archive download; it ends as aborted, which changes nothing. Answers whether one ran.
    bool CancelDownload();
    [[nodiscard]] bool downloadStalled() const { return mStalled; }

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
    engine::Routine WatchDownload(engine::HttpRequestHandle download, std::string assetName);
    void stopWatching();

    [[nodiscard]] const std::string& typeArchive() const;

    engine::HttpRequestHandle mDownload;
    engine::RoutineHandle mWatch;
    bool mStalled = false;
};

} // namespace app
