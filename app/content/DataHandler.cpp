// Sections: records (folders, record files, loading and sorting, totals, clean-up), then pictures (the
// download phase, saving, the apply phase, decoding, deletion).

#include "app/content/DataHandler.h"

#include "app/content/AssetBundleAPI.h"
#include "app/shared/DeviceInfo.h"
#include "app/shared/EventManager.h"
#include "engine/assets/ImageCodec.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/store/FileReplacement.h"

#include <algorithm>
#include <cctype>
#include <locale>

namespace app {
namespace {

using engine::Log;
namespace fs = engine::fs;

// Without a usable user locale (C, POSIX), a root-like order: letters compare without case first, and only
// names equal but for case put lower case first, so b, A and a sort as a, A, b.
int rootLikeCompare(const std::string& a, const std::string& b) {
    auto fold = [](unsigned char c) { return static_cast<unsigned char>(std::tolower(c)); };
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = fold(static_cast<unsigned char>(a[i]));
        unsigned char y = fold(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return std::islower(static_cast<unsigned char>(a[i])) != 0 ? -1 : 1;
        }
    }
    return 0;
}

const std::collate<char>* userCollation() {
    static const std::locale locale = [] {
        try {
            std::locale user("");
            std::string name = user.name();
            if (name != "C" && name != "POSIX" && name.rfind("C.", 0) != 0) {
                return user;
            }
        } catch (const std::exception&) {
        }
        return std::locale::classic();
    }();
    if (locale == std::locale::classic()) {
        return nullptr;
    }
    return &std::use_facet<std::collate<char>>(locale);
}

// Without the white space around it, as record file names are matched with the feed's SKUs.
std::string_view trimmed(std::string_view name) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = name.find_first_not_of(space);
    return first == std::string_view::npos ? std::string_view()
                                           : name.substr(first, name.find_last_not_of(space) - first + 1);
}

fs::Path picturePath(const char* folder, const std::string& assetName) {
    return DataHandler::folder(folder) / (assetName + ".png");
}

} // namespace

// ---- records ---------------------------------------------------------------------------------------------

fs::Path DataHandler::folder(const char* name) {
    return fs::persistentDataPath() / name;
}

fs::Path DataHandler::recordPath(const std::string& sku) {
    return folder(modelDataFolder) / (sku + ".dat");
}

bool DataHandler::collateLess(const std::string& a, const std::string& b) {
    if (const auto* c = userCollation()) {
        return c->compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) < 0;
    }
    return rootLikeCompare(a, b) < 0;
}

void DataHandler::Initialize() {
    // Files that a killed run was writing never replaced anything; they are removed before the folders are
    // used (the stored feed and the settings sit in the data folder itself).
    int abandoned = fs::FileReplacement::removeAbandoned(fs::persistentDataPath());
    for (const char* name : {modelDataFolder, picturesFolder, pictures512Folder, assetsFolder}) {
        if (auto made = fs::createFolder(folder(name)); !made) {
            Log::warning(made.error());
        }
        abandoned += fs::FileReplacement::removeAbandoned(folder(name));
    }
    if (abandoned > 0) {
        Log::info("Removed " + std::to_string(abandoned) + " temporary files of an earlier run");
    }
    // Reassigning the connection drops an earlier one, so a second Initialize does not subscribe twice.
    if (AssetBundleAPI* archives = AssetBundleAPI::Instance()) {
        mArchiveLoaded = archives->OnAssetBundleDownloadCompleted.connect(
            [this](ModelInfo& record, int bytes, bool now, engine::ModelArchive&) {
                UpdateModelData(record, bytes, now);
            });
    }
}

void DataHandler::SaveModelData(const ModelInfo& modelInfo) {
    if (!fs::isPlainFileName(modelInfo.sku)) {
        Log::warning("Model record not written: the SKU \"" + modelInfo.sku + "\" is not a plain file name");
        return;
    }
    // A sync stores every known record again; one that did not change keeps its file (a durable write each
    // is what makes a large catalogue slow to sync).
    if (mBatch && mBatch->lastLoaded && *mBatch->lastLoaded < modelData.size()) {
        const ModelInfo& stored = modelData[*mBatch->lastLoaded];
        if (stored.sku == modelInfo.sku && stored == modelInfo) {
            return;
        }
    }
    const std::string fileName = modelInfo.sku + ".dat";
    const fs::Path path = mBatch ? fs::Path(mBatch->folder + "/" + fileName) : recordPath(modelInfo.sku);
    const std::string bytes = modelInfo.serialize();
    if (!mBatch) {
        if (auto current = fs::readAll(path); current && *current == bytes) {
            return;
        }
    }
    auto written = mBatch ? fs::writeReplacing(path, bytes) : fs::writeAtomic(path, bytes);
    if (!written) {
        Log::warning("Model record not written: " + written.error());
    } else if (mBatch) {
        mBatchChanged = true;
        mBatch->lastLoaded.reset();
        // Read from disk from now on: what was read ahead is the file before this write.
        mBatch->written.insert(fileName);
    }
}

std::optional<engine::Result<std::string_view>> DataHandler::RecordBatch::read(const std::string& fileName) {
    if (written.count(fileName) != 0) {
        return reader->read(fileName);
    }
    const auto listed = std::lower_bound(files.begin(), files.end(), fileName);
    if (listed == files.end() || *listed != fileName) {
        return std::nullopt;
    }
    return prefetch->read(static_cast<std::size_t>(listed - files.begin()));
}

void DataHandler::beginRecordBatch() {
    mBatch.emplace();
    mBatchChanged = false;
    mBatch->folder = folder(modelDataFolder).native();
    mBatch->files = fs::listFileNames(mBatch->folder, "*.dat");
    mBatch->prefetch = std::make_shared<fs::FolderPrefetch>(mBatch->folder, mBatch->files,
                                                            fs::FolderPrefetch::helperThreads(2));
    mBatch->reader = std::make_shared<fs::FolderReader>(mBatch->folder);
    // Every listed record may be loaded and appended: room for them at once instead of a chain of regrowths.
    if (const std::size_t needed = modelData.size() + mBatch->files.size(); needed > modelData.capacity()) {
        modelData.reserve(std::max(needed, 2 * modelData.capacity()));
    }
}

void DataHandler::endRecordBatch() {
    if (mBatch) {
        mBatch.reset();
        if (!mBatchChanged) {
            return;
        }
        if (auto synced = fs::syncFileSystem(folder(modelDataFolder)); !synced) {
            Log::warning(synced.error());
        }
    }
}

void DataHandler::UpdateModelData(ModelInfo& modelInfo, int newSize, bool updateNow) {
    modelInfo.size = newSize;
    SaveModelData(modelInfo);
    // The reload replaces modelData, which modelInfo may belong to; it is not touched afterwards.
    if (updateNow) {
        GetDataFromXML(false);
    }
}

const ModelInfo* DataHandler::appendRecord(const engine::Result<std::string_view>& bytes,
                                           std::string_view folder, std::string_view fileName) {
    auto record = bytes ? ModelInfo::deserialize(*bytes) : engine::Result<ModelInfo>::failure(bytes.error());
    if (!record) {
        const std::string path =
            fileName.empty() ? std::string(folder) : std::string(folder) + "/" + std::string(fileName);
        Log::warning("Model record " + path + " cannot be read and is skipped: " + record.error());
        return nullptr;
    }
    modelData.push_back(std::move(*record));
    return &modelData.back();
}

std::optional<ModelInfo> DataHandler::GetLocalModelData(const std::string& path) {
    auto bytes = fs::readAll(path.c_str());
    const ModelInfo* record = appendRecord(bytes ? engine::Result<std::string_view>(*bytes)
                                                 : engine::Result<std::string_view>::failure(bytes.error()),
                                           path, {});
    return record != nullptr ? std::optional<ModelInfo>(*record) : std::nullopt;
}

bool DataHandler::LoadModelRecord(const std::string& sku, ModelInfo& record) {
    if (!fs::isPlainFileName(sku)) {
        return false;
    }
    if (!mBatch) {
        const std::string path = recordPath(sku).string();
        if (!fs::fileExists(path)) {
            return false;
        }
        auto loaded = GetLocalModelData(path);
        if (loaded) {
            record = std::move(*loaded);
        }
        return loaded.has_value();
    }
    std::string& fileName = mBatch->fileName;
    fileName.assign(sku).append(".dat");
    const auto bytes = mBatch->read(fileName);
    if (!bytes) {
        return false;
    }
    const ModelInfo* loaded = appendRecord(*bytes, mBatch->folder, fileName);
    mBatch->lastLoaded = loaded != nullptr ? std::optional<std::size_t>(modelData.size() - 1) : std::nullopt;
    if (loaded != nullptr) {
        // Assigned member by member, the reused record keeps its memory.
        record = *loaded;
    }
    return loaded != nullptr;
}

void DataHandler::DeleteRecordsExcept(std::vector<std::string> skus) {
    constexpr std::string_view extension = ".dat";
    std::sort(skus.begin(), skus.end());
    // Records written in a batch belong to SKUs of the list, so the listing of its start is enough.
    const std::vector<std::string> listed =
        mBatch ? std::vector<std::string>() : fs::listFileNames(folder(modelDataFolder), "*.dat");
    for (const std::string& fileName : mBatch ? mBatch->files : listed) {
        // The name as the feed's SKU: the file name without its extension, as it is (a SKU with spaces
        // around it names its record with them) or trimmed.
        const std::string_view stem =
            std::string_view(fileName).substr(0, fileName.size() - extension.size());
        const std::string_view name = trimmed(stem);
        const auto listedSku = [&](std::string_view sku) {
            return std::binary_search(skus.begin(), skus.end(), sku, std::less<>());
        };
        if (!listedSku(stem) && !listedSku(name)) {
            Log::warning("Model (sku): " + std::string(name) +
                         " no longer exist on server. Local data deleted");
            (void)fs::deleteFile(folder(modelDataFolder) / fileName);
            if (mBatch) {
                mBatchChanged = true;
            }
        }
    }
}

void DataHandler::GetDataFromXML(bool cleanStartup) {
    (void)cleanStartup;
    modelData.clear();
    auto files = fs::listFiles(folder(modelDataFolder), "*.dat");
    if (files.empty()) {
        EventManager::SendDataEvent(EventType::Data, EventStatus::Response, false, "");
    }
    for (const auto& file : files) {
        EventManager::LoadingModelData(0);
        GetLocalModelData(file.string());
    }
    SortModelDataAlphabetically();
    if (savePictureData) {
        savePictureData = false;
        imageCounter = 0;
        ChosenPictureFolder =
            DeviceInfo::Memory == DeviceMemory::highMemoryDevice ? picturesFolder : pictures512Folder;
        InitiateIterativeImageDownloader();
    } else {
        EventManager::SendDataEvent(EventType::Data, EventStatus::Response, true, "");
    }
}

void DataHandler::SortModelDataAlphabetically() {
    std::stable_sort(modelData.begin(), modelData.end(), [](const ModelInfo& a, const ModelInfo& b) {
        return collateLess(a.assetName, b.assetName);
    });
}

void DataHandler::ClearModelData() {
    for (const auto& file : fs::listFiles(folder(modelDataFolder), "*.dat")) {
        (void)fs::deleteFile(file);
    }
}

float DataHandler::GetTotalAssetSize() const {
    long long sum = 0;
    for (const auto& m : modelData) {
        sum += m.size;
    }
    return sum > 0 ? static_cast<float>(static_cast<double>(sum) / 1000000.0) : 0.0f;
}

void DataHandler::DeleteCachedDataInformation() {
    for (auto& record : modelData) {
        if (record.size > 0) {
            UpdateModelData(record, 0, false);
        }
    }
}

engine::Routine DataHandler::CleanupLocalData() {
    // Lists live in named locals: temporaries of a range-for do not reliably survive a suspension.
    const std::vector<fs::Path> records = fs::listFiles(folder(modelDataFolder), "*.dat");
    for (const fs::Path& file : records) {
        (void)fs::deleteFile(file);
        co_await engine::NextFrame{};
    }
    std::vector<fs::Path> pictures = fs::listFiles(folder(picturesFolder), "*.png");
    const std::vector<fs::Path> smallPictures = fs::listFiles(folder(pictures512Folder), "*.png");
    pictures.insert(pictures.end(), smallPictures.begin(), smallPictures.end());
    for (const fs::Path& file : pictures) {
        // A file that cannot be deleted would make the wait below last for ever.
        if (auto deleted = fs::deleteFile(file); !deleted) {
            Log::warning(deleted.error());
            continue;
        }
        // A pointer capture: GCC 12 mishandles co_await temporaries whose lambdas own heap objects.
        const fs::Path* gone = &file;
        co_await engine::Until{[gone] { return !fs::fileExists(*gone); }};
    }
    const fs::Path feed = fs::persistentDataPath() / "xmldata.xml";
    if (fs::fileExists(feed)) {
        (void)fs::deleteFile(feed);
        co_await engine::NextFrame{};
    }
}

// ---- pictures --------------------------------------------------------------------------------------------

void DataHandler::InitiateIterativeImageDownloader() {
    // Pictures already on the device complete at once; a loop instead of recursion keeps a large catalogue
    // from growing the stack.
    for (;;) {
        bool compress = DeviceInfo::Memory != DeviceMemory::highMemoryDevice;
        if (imageCounter < 0 || static_cast<std::size_t>(imageCounter) >= modelData.size()) {
            startRoutine(ApplyDownloadedPictures(compress));
            return;
        }
        auto pending = std::make_shared<int>(0); // 0 running, 1 completed inside the call, 2 went async
        // Download callbacks may arrive after the component is gone.
        const engine::Weak<DataHandler> self(this);
        std::string assetName = modelData[static_cast<std::size_t>(imageCounter)].assetName;
        HttpImageRequest(modelData[static_cast<std::size_t>(imageCounter)], compress,
                         [this, self, pending, assetName, compress](bool success, const std::string& data) {
                             if (!self) {
                                 return;
                             }
                             pictureDone(success, data, assetName, compress);
                             if (*pending == 2) {
                                 InitiateIterativeImageDownloader();
                             } else {
                                 *pending = 1;
                             }
                         });
        if (*pending != 1) {
            *pending = 2;
            return;
        }
    }
}

void DataHandler::pictureDone(bool success, const std::string& data, const std::string& assetName,
                              bool compress) {
    EventManager::LoadingImageData(imageCounter, 0, assetName);
    if (success) {
        SaveImage(assetName, data, compress);
    }
    ++imageCounter;
}

void DataHandler::HttpImageRequest(const ModelInfo& modelInfo, bool compressImage,
                                   std::function<void(bool, const std::string&)> OnFinished) {
    std::string address = modelInfo.picturePath + (compressImage ? compressImage512x512 : "");
    if (!fs::isPlainFileName(modelInfo.assetName)) {
        Log::warning("Picture skipped: the name \"" + modelInfo.assetName + "\" is not a plain file name");
        OnFinished(false, {});
        return;
    }
    if (fs::fileExists(picturePath(ChosenPictureFolder.c_str(), modelInfo.assetName))) {
        OnFinished(false, {});
        return;
    }
    if (modelInfo.picturePath.empty()) {
        Log::warning("Picture URL for " + modelInfo.assetName + " does not exist.");
        OnFinished(false, {});
        return;
    }
    engine::HttpRequest request;
    request.url = address;
    request.timeoutSeconds = PICTURE_TIMEOUT;
    request.maxBytes = 64U * 1024U * 1024U;
    app().http().get(std::move(request), [OnFinished = std::move(OnFinished)](const engine::HttpResponse& r) {
        if (r.outcome == engine::HttpOutcome::TimedOut) {
            Log::warning("Server Error: Server not responding");
        } else if (r.outcome == engine::HttpOutcome::Error) {
            Log::warning("Server Error: " + r.failureText());
        }
        if (r.finished()) {
            OnFinished(r.success(), r.body);
        } else {
            OnFinished(false, {});
        }
    });
}

void DataHandler::SaveImage(const std::string& imageName, const std::string& imageData, bool compress) {
    if (!fs::isPlainFileName(imageName)) {
        return;
    }
    if (imageData.size() < static_cast<std::size_t>(MIN_PICTURE_BYTES)) {
        Log::warning(
            "Picture size is very small. Ignoring the file for now. Please check if the uploaded image is "
            "correct");
        return;
    }
    auto path = picturePath(compress ? pictures512Folder : picturesFolder, imageName);
    if (auto written = fs::writeAtomic(path, imageData); !written) {
        Log::warning("Picture not written: " + written.error());
    }
}

engine::Routine DataHandler::ApplyDownloadedPictures(bool compressImages) {
    const std::string pictureFolder = compressImages ? pictures512Folder : picturesFolder;
    int count = 0;
    // Listeners of the loading event may reload the records; the pass walks the list it started with.
    std::vector<std::pair<std::string, bool>> records;
    for (const auto& m : modelData) {
        records.emplace_back(m.assetName, m.picturePath.empty());
    }
    for (const auto& [assetName, noPicture] : records) {
        if (pictureReferences.count(assetName) != 0 || mUndecoded.count(assetName) != 0 || noPicture) {
            Log::warning("Image: " + assetName + " already exist or path is empty");
            continue;
        }
        const std::string path =
            fs::persistentDataPath().string() + "/" + pictureFolder + "/" + assetName + ".png";
        if (deferPictureDecoding) {
            mUndecoded[assetName] = path;
        } else {
            CacheTexture(assetName, path);
        }
        EventManager::LoadingImageData(count, 0, assetName);
        ++count;
    }
    EventManager::SendDataEvent(EventType::Data, EventStatus::Response, true, "");
    CarouselActive = true;
    co_await engine::NextFrame{};
}

void DataHandler::CacheTexture(const std::string& assetName, const std::string& assetPath) {
    if (assetPath.empty()) {
        return;
    }
    if (!fs::isPlainFileName(assetName) || !fs::fileExists(assetPath)) {
        Log::info(assetName + " PNG File does not exist locally");
        return;
    }
    auto bytes = fs::readAll(assetPath);
    if (!bytes) {
        Log::warning(bytes.error());
        return;
    }
    auto image = engine::ImageCodec::decode(*bytes, engine::PixelLayout::Rgb);
    if (!image) {
        // Kept, it would fail every launch and never be fetched again: without the file the next picture
        // pass downloads it anew.
        Log::warning("Picture of " + assetName + " cannot be decoded and is deleted: " + image.error());
        (void)fs::deleteFile(assetPath);
        return;
    }
    if (pictureReferences.count(assetName) == 0) {
        pictureReferences.emplace(assetName,
                                  std::make_shared<engine::Texture>(shownSize(std::move(*image)), assetName));
    }
}

engine::Image DataHandler::shownSize(engine::Image image) const {
    // Devices below the high memory class show the 512-pixel variant; a server that sent a larger picture
    // does not make the app hold more than that.
    if (DeviceInfo::Memory == DeviceMemory::highMemoryDevice ||
        (image.width <= SMALL_PICTURE_SIZE && image.height <= SMALL_PICTURE_SIZE)) {
        return image;
    }
    const double scale = std::min(static_cast<double>(SMALL_PICTURE_SIZE) / image.width,
                                  static_cast<double>(SMALL_PICTURE_SIZE) / image.height);
    return engine::ImageCodec::resample(image, std::max(1, static_cast<int>(image.width * scale + 0.5)),
                                        std::max(1, static_cast<int>(image.height * scale + 0.5)));
}

std::shared_ptr<engine::Texture> DataHandler::Picture(const std::string& assetName) {
    if (auto it = pictureReferences.find(assetName); it != pictureReferences.end()) {
        return it->second;
    }
    if (auto pending = mUndecoded.find(assetName); pending != mUndecoded.end()) {
        const std::string path = pending->second;
        mUndecoded.erase(pending);
        CacheTexture(assetName, path);
        if (auto it = pictureReferences.find(assetName); it != pictureReferences.end()) {
            return it->second;
        }
    }
    return nullptr;
}

void DataHandler::DeletePicture(const std::string& pictureName) {
    if (!fs::isPlainFileName(pictureName)) {
        return;
    }
    for (const char* f : {picturesFolder, pictures512Folder}) {
        auto path = picturePath(f, pictureName);
        if (fs::fileExists(path)) {
            (void)fs::deleteFile(path);
        }
    }
}

} // namespace app
