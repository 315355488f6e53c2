// Sections: one load's shared state and its release; addresses (remote, local, file URLs); opening and
// storing an archive as an entry; the cache's folder and readiness; names, entries and versions; clearing;
// the least-recently-used index; loads (cached, local, remote); polling.

#include "engine/assets/ArchiveCache.h"

#include "engine/core/Application.h"
#include "engine/core/HtmlColor.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/store/FileReplacement.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

namespace engine {

// What the worker (or the HTTP callback) and the main thread share about one load.
struct ArchiveLoad::Shared {
    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    float progress = 0.0f;
    bool finished = false;
    std::string error;
    std::int64_t bytes = 0;
    std::shared_ptr<ModelArchive> archive;
    bool fromCache = false; // the entry exists (was there, or was stored) once it finished well
    HttpRequestHandle http;

    void finish(std::string err, std::int64_t byteCount = 0, std::shared_ptr<ModelArchive> result = nullptr) {
        std::lock_guard lock(mutex);
        if (finished) {
            return;
        }
        finished = true;
        error = std::move(err);
        bytes = byteCount;
        archive = std::move(result);
        if (error.empty()) {
            progress = 1.0f;
        }
    }
};

void ArchiveLoad::release() {
    if (!mShared || mDone) {
        return;
    }
    mShared->cancelled = true;
    mShared->http.cancel();
    mShared->finish("the load was released");
    mDone = true;
    mError = "the load was released";
    mArchive.reset();
}

namespace {

bool isRemote(std::string_view address) {
    return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
}

// "file:///a/b%20c.glb" -> "/a/b c.glb"; plain paths stay as they are.
fs::Path localPath(std::string_view address) {
    if (address.rfind("file://", 0) != 0) {
        return fs::Path(std::string(address));
    }
    std::string_view rest = address.substr(7);
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size()) {
            const int hi = hexDigitValue(rest[i + 1]);
            const int lo = hexDigitValue(rest[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(rest[i]);
    }
    return fs::Path(out);
}

// Opens the archive file and, when it is one, makes it the entry: the file itself when it is the download
// beside the entry (a rename), another name of the same file for a local source (no second write).
enum class Source { Download, LocalFile };

void openAndStore(ArchiveLoad::Shared& shared, const fs::Path& file, Source source, const fs::Path& target,
                  const std::string& name, const ArchiveLimits& limits) {
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file, ec));
    auto archive = ModelArchive::openFile(file, limits);
    if (!archive) {
        if (source == Source::Download) {
            std::filesystem::remove(file, ec);
        }
        shared.finish(archive.error());
        return;
    }
    if (shared.cancelled) {
        if (source == Source::Download) {
            std::filesystem::remove(file, ec);
        }
        return;
    }
    Status stored;
    if (source == Source::Download) {
        std::filesystem::rename(file, target, ec);
        if (ec) {
            stored = Status::failure(ec.message());
            std::filesystem::remove(file, ec);
        }
    } else {
        stored = fs::replaceWithLink(file, target);
    }
    if (!stored) {
        shared.finish("cannot store the archive: " + stored.error());
        return;
    }
    archive.value()->setName(name);
    shared.fromCache = true;
    shared.finish({}, size, std::move(archive.value()));
}

} // namespace

ArchiveCache::ArchiveCache(fs::Path folder) {
    setFolder(std::move(folder));
}

ArchiveCache::ArchiveCache(Application& application, fs::Path folder) : ArchiveCache(std::move(folder)) {
    mApp = &application;
    mSystem = application.addSystem(FrameStep::PlatformCallbacks, [this] { poll(); });
}

ArchiveCache::~ArchiveCache() {
    // Requests still in flight are left to the HTTP client; their callbacks find this cache gone and do
    // nothing.
    for (auto& load : mLoads) {
        load->mShared->cancelled = true;
    }
    waitForWork();
    if (mApp != nullptr) {
        mApp->removeSystem(mSystem);
    }
}

void ArchiveCache::setFolder(fs::Path folder) {
    mFolder = std::move(folder);
    mOrder.clear();
    (void)fs::createFolder(mFolder);
    // Downloads of a run that was killed never became entries.
    int abandoned = fs::FileReplacement::removeAbandoned(mFolder);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder, ec)) {
        if (entry.is_directory(ec)) {
            abandoned += fs::FileReplacement::removeAbandoned(entry.path());
        }
    }
    if (abandoned > 0) {
        Log::info(fmt::format("ArchiveCache: removed {} temporary files of an earlier run", abandoned));
    }
    loadIndex();
    mReady = mReadyCountdown <= 0;
}

void ArchiveCache::setReadyAfterFrames(int frames) {
    mReadyCountdown = frames;
    mReady = frames <= 0;
}

std::string ArchiveCache::archiveName(std::string_view address) {
    if (isRemote(address)) {
        address = address.substr(0, address.find_first_of("?#"));
    }
    const auto slash = address.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? address : address.substr(slash + 1);
    if (last.size() > EXTENSION.size() && last.substr(last.size() - EXTENSION.size()) == EXTENSION) {
        last.remove_suffix(EXTENSION.size());
    }
    return std::string(last);
}

fs::Path ArchiveCache::entryPath(std::string_view name, int version) const {
    return mFolder / std::string(name) / (std::to_string(version) + std::string(EXTENSION));
}

bool ArchiveCache::isCached(std::string_view name, int version) const {
    return fs::isPlainFileName(name) && fs::fileExists(entryPath(name, version));
}

std::vector<int> ArchiveCache::cachedVersions(std::string_view name) const {
    std::vector<int> versions;
    if (!fs::isPlainFileName(name)) {
        return versions;
    }
    for (const auto& file : fs::listFiles(mFolder / std::string(name), "*.glb")) {
        const auto stem = file.stem().string();
        try {
            std::size_t used = 0;
            const int v = std::stoi(stem, &used);
            if (used == stem.size() && std::to_string(v) == stem) {
                versions.push_back(v);
            }
        } catch (const std::exception&) {
            // Not an entry of ours.
        }
    }
    // Least recently used first: entries the index does not know (older than it) lead, by version.
    auto rank = [&](int v) {
        for (std::size_t i = 0; i < mOrder.size(); ++i) {
            if (mOrder[i].name == name && mOrder[i].version == v) {
                return static_cast<long>(i);
            }
        }
        return -1L;
    };
    std::stable_sort(versions.begin(), versions.end(), [&](int a, int b) {
        const long ra = rank(a);
        const long rb = rank(b);
        return ra != rb ? ra < rb : a < b;
    });
    return versions;
}

void ArchiveCache::touch(const std::string& name, int version) {
    forget(name, version);
    mOrder.push_back({name, version});
    saveIndex();
}

void ArchiveCache::forget(std::string_view name, int version) {
    std::erase_if(mOrder, [&](const Entry& e) { return e.name == name && e.version == version; });
}

bool ArchiveCache::clear(std::string_view name, int version) {
    if (!isCached(name, version)) {
        return false;
    }
    if (!fs::deleteFile(entryPath(name, version))) {
        return false;
    }
    forget(name, version);
    saveIndex();
    return true;
}

bool ArchiveCache::isInUse() const {
    return std::any_of(mOpened.begin(), mOpened.end(), [](const std::weak_ptr<ModelArchive>& w) {
        auto a = w.lock();
        return a && a->loaded();
    });
}

bool ArchiveCache::clearAll() {
    if (isInUse()) {
        return false;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    mOrder.clear();
    saveIndex();
    return true;
}

void ArchiveCache::loadIndex() {
    auto text = fs::readAll(mFolder / "index.json");
    auto doc = text ? nlohmann::json::parse(text.value(), nullptr, false) : nlohmann::json();
    bool changed = !doc.is_array();
    if (doc.is_array()) {
        for (const auto& item : doc) {
            if (item.is_object() && item.contains("name") && item["name"].is_string() &&
                item.contains("version") && item["version"].is_number_integer()) {
                const auto name = item["name"].get<std::string>();
                const auto version = item["version"].get<std::int64_t>();
                // An entry whose file is gone (a clear that was cut short) is forgotten.
                if (fs::isPlainFileName(name) && version >= INT32_MIN && version <= INT32_MAX &&
                    isCached(name, static_cast<int>(version))) {
                    mOrder.push_back({name, static_cast<int>(version)});
                    continue;
                }
            }
            changed = true;
        }
    }
    // Files the index does not know (a store that was cut short before the index was written) are the least
    // recently used.
    std::vector<Entry> unknown;
    std::error_code ec;
    for (const auto& folder : std::filesystem::directory_iterator(mFolder, ec)) {
        const std::string name = folder.path().filename().string();
        if (!folder.is_directory(ec) || !fs::isPlainFileName(name)) {
            continue;
        }
        for (int version : cachedVersions(name)) {
            const bool known = std::any_of(mOrder.begin(), mOrder.end(), [&](const Entry& e) {
                return e.name == name && e.version == version;
            });
            if (!known) {
                unknown.push_back({name, version});
            }
        }
    }
    if (!unknown.empty()) {
        mOrder.insert(mOrder.begin(), unknown.begin(), unknown.end());
        changed = true;
    }
    if (changed && (text || !mOrder.empty())) {
        saveIndex();
    }
}

void ArchiveCache::saveIndex() const {
    nlohmann::json doc = nlohmann::json::array();
    for (const auto& e : mOrder) {
        doc.push_back({{"name", e.name}, {"version", e.version}});
    }
    if (auto st = fs::writeAtomic(mFolder / "index.json", doc.dump()); !st) {
        Log::warning("ArchiveCache: cannot write the index: " + st.error());
    }
}

void ArchiveCache::startWorker(const std::shared_ptr<ArchiveLoad>& load,
                               std::function<void(ArchiveLoad::Shared&)> work) {
    auto shared = load->mShared;
    mWorkers.push_back(std::async(std::launch::async, [shared, work = std::move(work)] {
        try {
            work(*shared);
        } catch (const std::exception& e) {
            shared->finish(e.what());
        }
    }));
}

std::shared_ptr<ArchiveLoad> ArchiveCache::load(std::string address, int version) {
    auto load = std::make_shared<ArchiveLoad>();
    load->mShared = std::make_shared<ArchiveLoad::Shared>();
    load->mName = archiveName(address);
    load->mVersion = version;
    mLoads.push_back(load);
    const std::string name = load->mName;
    if (!fs::isPlainFileName(name)) {
        load->mShared->finish("\"" + name + "\" is not a valid archive name");
        return load;
    }
    const fs::Path target = entryPath(name, version);
    const ArchiveLimits limits = mLimits;

    if (fs::fileExists(target)) {
        startWorker(load, [target, name, limits](ArchiveLoad::Shared& shared) {
            auto archive = ModelArchive::openFile(target, limits);
            if (!archive) {
                // A damaged entry would fail every later load too.
                std::error_code ec;
                std::filesystem::remove(target, ec);
                shared.finish("the cached archive is damaged: " + archive.error());
                return;
            }
            archive.value()->setName(name);
            shared.fromCache = true;
            const auto bytes = archive.value()->byteCount();
            shared.finish({}, bytes, std::move(archive.value()));
        });
        return load;
    }

    if (auto made = fs::createFolder(target.parent_path()); !made) {
        load->mShared->finish("cannot store the archive: " + made.error());
        return load;
    }

    if (!isRemote(address)) {
        const fs::Path source = localPath(address);
        startWorker(load, [source, target, name, limits](ArchiveLoad::Shared& shared) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(source, ec);
            if (ec) {
                shared.finish("cannot read " + source.string());
                return;
            }
            if (static_cast<std::int64_t>(size) > limits.maxBytes) {
                shared.finish("archive over the size limit");
                return;
            }
            openAndStore(shared, source, Source::LocalFile, target, name, limits);
        });
        return load;
    }

    HttpClient* http = mHttp != nullptr ? mHttp : (mApp != nullptr ? mApp->find<HttpClient>() : nullptr);
    if (http == nullptr) {
        load->mShared->finish("no HTTP client to fetch " + address + " with");
        return load;
    }
    HttpRequest request;
    request.url = address;
    request.timeoutSeconds = 0.0f;
    request.maxBytes = static_cast<std::size_t>(limits.maxBytes);
    // The body goes straight into the entry's folder; it becomes the entry once it opened as an archive.
    const fs::Path download = fs::FileReplacement::temporaryName(target);
    request.saveTo = download;
    std::weak_ptr<ArchiveLoad::Shared> weak = load->mShared;
    request.onProgress = [weak](std::uint64_t done, std::uint64_t total) {
        auto shared = weak.lock();
        if (shared && total > 0) {
            std::lock_guard lock(shared->mutex);
            // Checking and storing come after the transfer, so the transfer alone never reads as complete.
            shared->progress = std::min(0.99f, static_cast<float>(static_cast<double>(done) / total));
        }
    };
    load->mShared->http = http->get(std::move(request), [self = Weak<ArchiveCache>(this), weak, download,
                                                         target, name, limits](const HttpResponse& response) {
        auto shared = weak.lock();
        if (!self || !shared || shared->cancelled) {
            return;
        }
        switch (response.outcome) {
        case HttpOutcome::Finished:
            if (!response.success()) {
                shared->finish(fmt::format("HTTP {} {}", response.statusCode, response.statusText));
                return;
            }
            break;
        case HttpOutcome::Error:
            shared->finish(response.errorText.empty() ? std::string("download failed") : response.errorText);
            return;
        case HttpOutcome::TimedOut:
            shared->finish("the download timed out");
            return;
        case HttpOutcome::Aborted:
            shared->finish("the download was aborted");
            return;
        }
        self->mWorkers.push_back(std::async(std::launch::async, [shared, download, target, name, limits] {
            try {
                openAndStore(*shared, download, Source::Download, target, name, limits);
            } catch (const std::exception& e) {
                shared->finish(e.what());
            }
        }));
    });
    return load;
}

void ArchiveCache::waitForWork() {
    for (auto& worker : mWorkers) {
        worker.wait();
    }
}

void ArchiveCache::poll() {
    if (!mReady && --mReadyCountdown <= 0) {
        mReady = true;
    }
    std::vector<std::shared_ptr<ArchiveLoad>> active;
    for (auto& load : mLoads) {
        auto& shared = *load->mShared;
        bool finished = false;
        {
            std::lock_guard lock(shared.mutex);
            if (!load->mDone) {
                load->mProgress = shared.progress;
            }
            finished = shared.finished;
        }
        if (!finished) {
            active.push_back(load);
            continue;
        }
        if (load->mDone) {
            continue; // released
        }
        std::lock_guard lock(shared.mutex);
        load->mDone = true;
        load->mError = shared.error;
        load->mByteCount = shared.bytes;
        load->mArchive = shared.archive;
        load->mProgress = shared.error.empty() ? 1.0f : shared.progress;
        if (load->mArchive) {
            for (const auto& w : load->mArchive->warnings()) {
                Log::warning("ModelArchive " + load->mName + ": " + w);
            }
            touch(load->mName, load->mVersion);
            std::erase_if(mOpened, [](const std::weak_ptr<ModelArchive>& w) { return w.expired(); });
            mOpened.push_back(load->mArchive);
        }
    }
    mLoads = std::move(active);
    std::erase_if(mWorkers, [](std::future<void>& w) {
        return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

} // namespace engine
