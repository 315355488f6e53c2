#pragma once

#include "engine/assets/ModelArchive.h"
#include "engine/core/Object.h"
#include "engine/core/Result.h"
#include "engine/store/FileSystem.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application;
class ArchiveCache;
class HttpClient;

// One load through the cache. Runs off the main thread; what the main thread sees (done, progress, error,
// archive) changes only when the cache is polled, once per frame, so a frame sees one consistent state.
class ArchiveLoad {
public:
    [[nodiscard]] bool isDone() const { return mDone; }
    [[nodiscard]] float progress() const { return mProgress; }
    // Empty on success.
    [[nodiscard]] const std::string& error() const { return mError; }
    // Size of the archive data this load delivered (downloaded, copied in, or the cached file's size).
    [[nodiscard]] std::int64_t byteCount() const { return mByteCount; }
    [[nodiscard]] std::shared_ptr<ModelArchive> archive() const { return mArchive; }
    [[nodiscard]] const std::string& name() const { return mName; }
    [[nodiscard]] int version() const { return mVersion; }
    // Aborts an unfinished load and frees it; it then ends with an error and stores nothing.
    void release();

    struct Shared; // state shared with the worker; defined in the .cpp

private:
    friend class ArchiveCache;

    std::shared_ptr<Shared> mShared;
    std::string mName;
    int mVersion = 0;
    bool mDone = false;
    float mProgress = 0.0f;
    std::string mError;
    std::int64_t mByteCount = 0;
    std::shared_ptr<ModelArchive> mArchive;
};

// Archives kept on disk by (archive name, integer version), one file per entry under the cache folder.
//
// Names are plain file names; an address whose last part is not one is refused. Archives opened through the
// cache count as in use until unloaded (or freed), and clearing everything is refused while any is.
//
// An application's cache (app.archiveCache()) is made with its application: it polls itself once per frame
// and fetches remote addresses with the application's HTTP client. A cache made without one (tests) is
// polled by its holder and given a client with setHttpClient().
class ArchiveCache : public Object {
public:
    explicit ArchiveCache(fs::Path folder);
    ArchiveCache(Application& application, fs::Path folder);
    ~ArchiveCache() override;
    ArchiveCache(const ArchiveCache&) = delete;
    ArchiveCache& operator=(const ArchiveCache&) = delete;

    void setFolder(fs::Path folder);
    [[nodiscard]] const fs::Path& folder() const { return mFolder; }

    // Ready once initialised; readyAfterFrames delays that by a number of polls (tests of the waiting paths).
    [[nodiscard]] bool ready() const { return mReady; }
    void setReadyAfterFrames(int frames);

    [[nodiscard]] bool isCached(std::string_view name, int version) const;
    // Starts a load of an https/http URL, a plain file path or a file:/// URL. A cached (name, version) is
    // opened without using the address. Otherwise the data is fetched, checked to be an archive, stored and
    // opened: a download streams into the entry's folder (within the size limit) and becomes the entry
    // once it opened; a local file becomes the entry without being written again (ArchiveCache.cpp).
    std::shared_ptr<ArchiveLoad> load(std::string address, int version);

    // Versions of a name, least recently used first (the one loaded last comes last).
    [[nodiscard]] std::vector<int> cachedVersions(std::string_view name) const;
    // Removes one entry; false when there was none or it could not be removed.
    bool clear(std::string_view name, int version);
    // Removes every entry; refused (false, nothing removed) while an archive opened from the cache is loaded.
    bool clearAll();
    [[nodiscard]] bool isInUse() const;

    // Moves finished background work to the main thread's view. Called once per frame (platform-callback
    // step) by an application's cache; tests without a loop call it themselves.
    void poll();
    // Blocks until the background work started so far has ended, so that the next poll shows its outcome:
    // a caller that must not guess how long a load takes (tests, the destructor) waits here.
    void waitForWork();

    // The client remote addresses are fetched with (an application's cache: the application's).
    void setHttpClient(HttpClient* client) { mHttp = client; }
    void setLimits(const ArchiveLimits& limits) { mLimits = limits; }
    [[nodiscard]] const ArchiveLimits& limits() const { return mLimits; }

    // The archive name of an address: its last "/" part without the archive extension.
    static std::string archiveName(std::string_view address);
    static constexpr std::string_view EXTENSION = ".glb";

private:
    struct Entry {
        std::string name;
        int version = 0;
    };
    [[nodiscard]] fs::Path entryPath(std::string_view name, int version) const;
    void touch(const std::string& name, int version);
    void forget(std::string_view name, int version);
    void loadIndex();
    void saveIndex() const;
    void startWorker(const std::shared_ptr<ArchiveLoad>& load,
                     std::function<void(ArchiveLoad::Shared&)> work);

    fs::Path mFolder;
    bool mReady = false;
    int mReadyCountdown = 0;
    // Least recently used first.
    std::vector<Entry> mOrder;
    std::vector<std::shared_ptr<ArchiveLoad>> mLoads;
    std::vector<std::weak_ptr<ModelArchive>> mOpened;
    std::vector<std::future<void>> mWorkers;
    HttpClient* mHttp = nullptr;
    ArchiveLimits mLimits;
    Application* mApp = nullptr;
    int mSystem = 0;
};

} // namespace engine
