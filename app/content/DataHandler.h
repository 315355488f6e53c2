#pragma once

// The model record store and the product picture store.
//
// Sections of DataHandler.cpp:
//   records   Initialize, record files, GetDataFromXML, sorting, totals, CleanupLocalData
//   pictures  the once-per-run picture pass: download phase, saving, apply phase, decoding, deletion

#include "app/shared/ModelInfo.h"
#include "app/shared/Singleton.h"
#include "engine/assets/Image.h"
#include "engine/assets/Texture.h"
#include "engine/core/Routine.h"
#include "engine/store/FileSystem.h"
#include "engine/store/FolderPrefetch.h"
#include "engine/store/FolderReader.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace app {

class DataHandler : public Singleton<DataHandler> {
public:
    // The loaded records, sorted by assetName. Every reload replaces them: references into it do not
    // survive GetDataFromXML.
    std::vector<ModelInfo> modelData;
    bool savePictureData = true;
    std::string assetsPath;

    // Pictures.
    std::map<std::string, std::shared_ptr<engine::Texture>> pictureReferences;
    std::shared_ptr<engine::Texture> placeholderTexture;
    bool CarouselActive = false;
    std::string ChosenPictureFolder;
    int imageCounter = 0;
    bool ShouldGetCompressedImage = false;
    bool CompDownloadVisualizer = false;
    static constexpr const char* compressImage512x512 = "?mode=max&width=512&height=512";
    static constexpr int MIN_PICTURE_BYTES = 1000;
    static constexpr int SMALL_PICTURE_SIZE = 512;
    // Set for a launch straight into a product view, where no list shows the pictures: the picture pass
    // then leaves them on disk, and Picture() decodes each one the first time it is asked for.
    bool deferPictureDecoding = false;
    static constexpr float PICTURE_TIMEOUT = 360.0f;

    static constexpr const char* modelDataFolder = "modeldata";
    static constexpr const char* picturesFolder = "pictures";
    static constexpr const char* pictures512Folder = "pictures512x512";
    static constexpr const char* assetsFolder = "assets";

    // Records.
    void Initialize();
    void SaveModelData(const ModelInfo& modelInfo);
    // A sync's record work. Between these, the record folder is taken as listed once at the start (no
    // existence check per record), a record loaded in the batch and stored unchanged is not written again,
    // and record files are replaced without waiting for the disk each time; the end waits once for the
    // whole batch (a sync of thousands of records would otherwise take minutes). The begin starts reading
    // the listed records on threads of their own, so a sync begins before it parses its feed.
    void beginRecordBatch();
    void endRecordBatch();
    void UpdateModelData(ModelInfo& modelInfo, int newSize, bool updateNow);
    // Appends the record to modelData and returns it; nothing when the file cannot be read (it is then
    // skipped with a warning).
    std::optional<ModelInfo> GetLocalModelData(const std::string& path);
    // The stored record of a SKU, read (and appended to modelData) as GetLocalModelData does, into record;
    // false, with record untouched, when there is none. A sync reuses one record for all its products.
    bool LoadModelRecord(const std::string& sku, ModelInfo& record);
    // Deletes the record of every SKU that is not in skus (products that left the feed), each with its
    // warning. Their pictures and cached archives stay.
    void DeleteRecordsExcept(std::vector<std::string> skus);
    void GetDataFromXML(bool cleanStartup);
    void SortModelDataAlphabetically();
    void ClearModelData();
    [[nodiscard]] float GetTotalAssetSize() const;
    void DeleteCachedDataInformation();
    engine::Routine CleanupLocalData();

    // Pictures.
    void InitiateIterativeImageDownloader();
    void HttpImageRequest(const ModelInfo& modelInfo, bool compressImage,
                          std::function<void(bool, const std::string&)> OnFinished);
    void SaveImage(const std::string& imageName, const std::string& imageData, bool compress);
    engine::Routine ApplyDownloadedPictures(bool compressImages);
    void CacheTexture(const std::string& assetName, const std::string& assetPath);
    // A picture of the pass: the one in pictureReferences, decoded now when the pass deferred it; null when
    // there is none.
    std::shared_ptr<engine::Texture> Picture(const std::string& assetName);
    void DeletePicture(const std::string& pictureName);

    [[nodiscard]] static engine::fs::Path folder(const char* name);
    [[nodiscard]] static engine::fs::Path recordPath(const std::string& sku);

    // Whether two asset names are in order under the user's collation (a root-like one where the locale
    // offers none), as the record list is sorted.
    static bool collateLess(const std::string& a, const std::string& b);

private:
    // Appends the record read from a file's bytes (or its reading's failure) to modelData; null, with the
    // warning, when it cannot be read. The file is folder/fileName (folder alone when fileName is empty),
    // named only in the warning.
    const ModelInfo* appendRecord(const engine::Result<std::string_view>& bytes, std::string_view folder,
                                  std::string_view fileName);
    void pictureDone(bool success, const std::string& data, const std::string& assetName, bool compress);
    // The picture at the size this device's memory class shows it.
    [[nodiscard]] engine::Image shownSize(engine::Image image) const;

    // Pictures the pass left on disk (deferPictureDecoding): name and file.
    std::map<std::string, std::string> mUndecoded;
    struct RecordBatch {
        std::string folder;
        // The record files present when the batch began, in ordinal order, and the ones written since.
        std::vector<std::string> files;
        std::unordered_set<std::string> written;
        // The listed files read ahead, while the caller parses its feed; after files, which it reads.
        std::shared_ptr<engine::fs::FolderPrefetch> prefetch;
        // Reads the files written since the batch began, relative to the folder, into one buffer.
        std::shared_ptr<engine::fs::FolderReader> reader;
        // The file name being looked at, kept so that its memory serves every record of the batch.
        std::string fileName;
        // The record loaded last, as it was read: its place in modelData. A sync loads, updates and stores
        // one record at a time, so it is the one that the next store compares with.
        std::optional<std::size_t> lastLoaded;
        // A record file's bytes as they are now (read ahead, or read again once the batch wrote it); nothing
        // when the folder holds no such file.
        [[nodiscard]] std::optional<engine::Result<std::string_view>> read(const std::string& fileName);
    };

    engine::ScopedConnection mArchiveLoaded;
    std::optional<RecordBatch> mBatch;
    // Whether the batch wrote or deleted a file: a sync that changed nothing has nothing to make durable.
    bool mBatchChanged = false;
};

} // namespace app
