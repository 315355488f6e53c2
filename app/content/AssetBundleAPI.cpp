#include "app/content/AssetBundleAPI.h"

#include "app/content/CachedVersionsManager.h"
#include "app/content/DataHandler.h"
#include "app/shared/AppSettings.h"
#include "app/shared/DeviceInfo.h"
#include "app/shared/EventManager.h"
#include "engine/assets/ArchiveCache.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/store/FileSystem.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace {

void fail(const std::string& text) {
    EventManager::SendDataEvent(EventType::AssetbundleData, EventStatus::Response, false, text);
}

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

engine::ArchiveCache& AssetBundleAPI::cache() const {
    return app().archiveCache();
}

const std::string& AssetBundleAPI::typeArchive() const {
    return app().get<AppSettings>().typeArchive;
}

std::string AssetBundleAPI::archiveFilePath(const ModelInfo& record) const {
    return (engine::fs::persistentDataPath() / DataHandler::assetsFolder / (record.assetName + typeArchive()))
        .string();
}

void AssetBundleAPI::unloadActive() {
    if (ActiveAssetBundle) {
        ActiveAssetBundle->unload();
        ActiveAssetBundle.reset();
    }
}

void AssetBundleAPI::DownloadAssetBundle(const ModelInfo& model) {
    unloadActive();
    stopWatching();
    if (loadRoutine) {
        stopRoutine(loadRoutine);
    }
    loadRoutine =
        startRoutine(DeviceInfo::Os == OS::iOS ? LoadAssetEngineRequest(model) : LoadAssetUWP(model));
}

void AssetBundleAPI::finish(ModelInfo& record, const std::string& name, const std::string& error,
                            std::int64_t bytes, std::shared_ptr<engine::ModelArchive> archive) {
    if (!error.empty() || !archive) {
        fail(record.assetName + ": " + (error.empty() ? std::string("no archive") : error));
        return;
    }
    ActiveAssetBundle = std::move(archive);
    const int byteCount = static_cast<int>(std::min<std::int64_t>(bytes, INT32_MAX));
    engine::Log::info("Archive loaded: " + name + " version " + std::to_string(record.version) + ", " +
                      std::to_string(byteCount) + " bytes");
    OnAssetBundleDownloadCompleted.raise(record, byteCount, true, *ActiveAssetBundle);
    CachedVersionsManager(name);
}

engine::Routine AssetBundleAPI::LoadAssetEngineRequest(ModelInfo record) {
    if (record.urlPath.empty()) {
        fail(record.assetName + " does not exist on server");
        co_return;
    }
    while (!cache().ready()) {
        engine::Log::info("Waiting for Caching to get ready..");
        co_await engine::NextFrame{};
    }
    const std::string name = engine::ArchiveCache::archiveName(record.urlPath);
    if (!cache().isCached(name, record.version)) {
        EventManager::SendDataEvent(EventType::AssetbundleData, EventStatus::Initialize, true, "");
    }
    auto load = cache().load(record.urlPath, record.version);
    // The timer measures how long the progress has stood still.
    float timer = 0.0f;
    float lastProgress = -1.0f;
    while (!load->isDone() && timer < STALL_TIMEOUT) {
        const float progress = load->progress();
        OnAssetBundleDownloadProgress.raise(progress);
        if (progress > lastProgress) {
            timer = 0.0f;
        } else {
            timer += engine::Time::deltaTime();
        }
        lastProgress = progress;
        co_await engine::NextFrame{};
    }
    if (timer > STALL_FAILURE) {
        fail("Server connection timed out.");
        load->release();
        co_return;
    }
    finish(record, name, load->error(), load->byteCount(), load->archive());
}

engine::Routine AssetBundleAPI::LoadAssetUWP(ModelInfo record) {
    if (record.urlPath.empty()) {
        fail(record.assetName + " does not exist on server.");
        co_return;
    }
    while (!cache().ready()) {
        co_await engine::NextFrame{};
    }
    if (cache().isCached(record.assetName, record.version)) {
        // Only the address's last part, the archive name, matters for a cached version.
        auto* data = DataHandler::Instance();
        const std::string address =
            (data != nullptr ? data->assetsPath : std::string()) + "/" + record.assetName;
        engine::Log::info("AT: Existing path: " + address);
        auto load = cache().load(address, record.version);
        while (!load->isDone()) {
            OnAssetBundleDownloadProgress.raise(load->progress());
            co_await engine::NextFrame{};
        }
        finish(record, record.assetName, load->error(), load->byteCount(), load->archive());
        co_return;
    }

    EventManager::SendDataEvent(EventType::AssetbundleData, EventStatus::Initialize, true, "");
    engine::HttpRequest request;
    request.url = record.urlPath;
    request.timeoutSeconds = DOWNLOAD_TIMEOUT;
    const engine::Weak<AssetBundleAPI> self(this);
    request.onProgress = [self](std::uint64_t done, std::uint64_t total) {
        if (self && total > 0) {
            self->OnAssetBundleDownloadProgress.raise(static_cast<float>(static_cast<double>(done) / total));
        }
    };
    // The body streams into the downloaded archive file (within the cache's size limit), which the cache
    // then takes as it is.
    if (!engine::fs::isPlainFileName(record.assetName + typeArchive())) {
        engine::Log::warning("AssetBundleAPI: \"" + record.assetName +
                             "\" is not a plain file name; the archive is not stored");
        fail(record.assetName + ": Model error.");
        co_return;
    }
    const std::string path = archiveFilePath(record);
    (void)engine::fs::createFolder(engine::fs::Path(path).parent_path());
    request.saveTo = path;
    request.maxBytes = static_cast<std::size_t>(cache().limits().maxBytes);
    // The request outlives this routine: a newer load stops the routine, but an answer already on its way
    // still starts its file load.
    mDownload =
        app().http().get(std::move(request), [this, self, record, path](const engine::HttpResponse& r) {
            if (!self) {
                return;
            }
            switch (r.outcome) {
            case engine::HttpOutcome::Finished:
                // Only a successful answer is stored: an error page must not replace an archive file.
                if (!r.success()) {
                    fail(record.assetName + ": HTTP " + std::to_string(r.statusCode) + " " + r.statusText);
                    return;
                }
                startRoutine(FetchAssetLocalUWP(record, path));
                break;
            case engine::HttpOutcome::Error:
                // What went wrong follows the usual words, for the user to see.
                fail(record.assetName + ": Model error. " + r.failureText());
                break;
            case engine::HttpOutcome::TimedOut:
                fail(record.assetName + ": Server timed out.");
                break;
            case engine::HttpOutcome::Aborted:
                break;
            }
        });
    mWatch = startRoutine(WatchDownload(mDownload, record.assetName));
}

engine::Routine AssetBundleAPI::WatchDownload(engine::HttpRequestHandle download, std::string assetName) {
    // Frames count how long no byte has come; the routine ends with the request.
    float still = 0.0f;
    std::uint64_t last = 0;
    while (download.pending()) {
        const std::uint64_t received = download.received();
        if (received != last) {
            last = received;
            still = 0.0f;
            if (mStalled) {
                mStalled = false;
                engine::Log::info("AssetBundleAPI: the download of " + assetName + " goes on");
                OnAssetBundleDownloadStalled.raise(false);
            }
        } else {
            still += engine::Time::deltaTime();
            if (!mStalled && still >= STALL_NOTICE) {
                mStalled = true;
                engine::Log::info("AssetBundleAPI: the download of " + assetName +
                                  " has stalled: the server is not responding");
                OnAssetBundleDownloadStalled.raise(true);
            }
        }
        co_await engine::NextFrame{};
    }
    mStalled = false;
}

void AssetBundleAPI::stopWatching() {
    if (mWatch) {
        stopRoutine(mWatch);
        mWatch = {};
    }
    mStalled = false;
}

bool AssetBundleAPI::CancelDownload() {
    const bool running = mDownload.pending();
    mDownload.cancel();
    stopWatching();
    if (running) {
        engine::Log::info("AssetBundleAPI: the archive download was cancelled");
    }
    return running;
}

engine::Routine AssetBundleAPI::FetchAssetLocalUWP(ModelInfo record, std::string path) {
    const std::string address = DeviceInfo::Device == Device::Android ? "file:///" + path : path;
    co_await engine::NextFrame{};
    auto load = cache().load(address, record.version);
    while (!load->isDone()) {
        co_await engine::NextFrame{};
    }
    finish(record, record.assetName, load->error(), load->byteCount(), load->archive());
}

void AssetBundleAPI::CachedVersionsManager(const std::string& name) {
    app::CachedVersionsManager::Trim(cache(), name, cachedVersionsStored);
}

void AssetBundleAPI::ClearCache() {
    startRoutine(EmptyCache());
}

engine::Routine AssetBundleAPI::EmptyCache() {
    (void)cache().clearAll();
    co_await engine::Seconds{0.1f};
    unloadActive();
    if (cache().clearAll()) {
        if (auto* data = DataHandler::Instance()) {
            data->DeleteCachedDataInformation();
        }
        EventManager::CacheCleared();
    }
    if (DeviceInfo::Os == OS::Android || DeviceInfo::Os == OS::Windows) {
        if (auto* data = DataHandler::Instance()) {
            if (blank(data->assetsPath)) {
                data->assetsPath = (engine::fs::persistentDataPath() / "Assetbundles").string();
            } else if (engine::fs::folderExists(data->assetsPath)) {
                (void)engine::fs::deleteFolder(data->assetsPath);
            }
            (void)engine::fs::createFolder(data->assetsPath);
        }
    }
}

} // namespace app
