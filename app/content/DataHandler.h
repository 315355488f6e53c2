#pragma once

// The model record store and the product picture store.
//
// Sections of DataHandler.cpp:
//   records   Initialize, record files, GetDataFromXML, sorting, totals, CleanupLocalData
//   pictures  the once-per-run picture pass: download phase, saving, apply phase, decoding, deletion

#include "app/shared/ModelInfo.h"
#include "app/shared/Singleton.h"
#include "engine/assets/Texture.h"
#include "engine/core/Routine.h"
#include "engine/store/FileSystem.h"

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
    static constexpr float PICTURE_TIMEOUT = 360.0f;

    static constexpr const char* modelDataFolder = "modeldata";
    static constexpr const char* picturesFolder = "pictures";
    static constexpr const char* pictures512Folder = "pictures512x512";
    static constexpr const char* assetsFolder = "assets";

    // Records.
    void Initialize();
    void SaveModelData(const ModelInfo& modelInfo);
    // Between these, record files are replaced without waiting for the disk each time; the end waits once
    // for the whole batch (a sync of thousands of records would otherwise take minutes).
    void beginRecordBatch() { mRecordBatch = true; }
    void endRecordBatch();
    void UpdateModelData(ModelInfo& modelInfo, int newSize, bool updateNow);
    // Appends the record to modelData and returns it; nothing when the file cannot be read (it is then
    // skipped with a warning).
    std::optional<ModelInfo> GetLocalModelData(const std::string& path);
    // The stored record of a SKU, read as GetLocalModelData does; nothing when there is none.
    std::optional<ModelInfo> LoadModelRecord(const std::string& sku);
    // Deletes the record of every SKU that is not in skus (products that left the feed), each with its
    // warning. Their pictures and cached archives stay.
    void DeleteRecordsExcept(const std::unordered_set<std::string>& skus);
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
    void DeletePicture(const std::string& pictureName);

    [[nodiscard]] static engine::fs::Path folder(const char* name);
    [[nodiscard]] static engine::fs::Path recordPath(const std::string& sku);

    // Whether two asset names are in order under the user's collation (a root-like one where the locale
    // offers none), as the record list is sorted.
    static bool collateLess(const std::string& a, const std::string& b);

private:
    void pictureDone(bool success, const std::string& data, const std::string& assetName, bool compress);

    engine::ScopedConnection mArchiveLoaded;
    bool mRecordBatch = false;
};

} // namespace app
