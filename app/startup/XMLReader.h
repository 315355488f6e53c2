#pragma once

#include "app/shared/AppSettings.h"
#include "app/shared/EventManager.h"
#include "app/shared/ModelInfo.h"
#include "app/startup/XMLOp.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpClient.h"
#include "engine/store/FileSystem.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// How well the archive URL chosen so far fits this build.
enum class AssetbundleRankedResponse {
    None = 0,
    NoEngineVersion = 1,
    UnfitEngineVersion = 2,
    CorrectEngineVersion = 3
};

// Fetches the catalogue feed, keeps it as "xmldata.xml" and turns it into one model record per product.
// Made by the launch with the application's HTTP client and settings.
class XMLReader : public engine::Object {
public:
    using DataEventUpdate = std::function<void(EventType, EventStatus, bool, const std::string&)>;
    using DataCompleted = std::function<void(bool)>;
    using DataError = std::function<void(EventType, EventStatus, bool)>;

    XMLReader(engine::HttpClient& http, const AppSettings& settings);
    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;
    ~XMLReader() override;

    const int versionControlNumber = 3;
    // Read-only for the app; tests shorten it.
    float serverTimeOut = 30.0f;
    const std::string serverURL;
    static constexpr const char* modelDataFolder = "modeldata";
    static constexpr const char* xmlData = "xmldata";
    static constexpr const char* typeXml = ".xml";
    static constexpr const char* typeDat = ".dat";
    const std::string typeArchive;

    // Whether the stored feed exists.
    [[nodiscard]] bool LocalDataExist() const;
    [[nodiscard]] static engine::fs::Path storedFeedPath();

    // Sends the feed request and ends one frame later; the outcome comes through the callbacks.
    engine::Routine ServerRequest(DataEventUpdate OnDataEventUpdate, DataCompleted OnDataCompleted,
                                  DataError OnDataError);
    void FetchData(const DataCompleted& OnDataCompleted, const DataError& OnDataError);
    // Stores the response only when it is a readable catalogue; returns whether it was stored and processed.
    bool SaveXMLFile(const std::string& XMLResponse, const DataCompleted& OnDataCompleted,
                     const DataError& OnDataError);
    void GetDataFromXMLFile(const std::string& path, bool clean, const DataCompleted& OnDataCompleted,
                            const DataError& OnDataError);

    ModelInfo& UpdateImageData(ModelInfo& record, const std::vector<Url>& availableUrls,
                               const std::string& extensionType);
    ModelInfo& UpdateAssetBundleData(ModelInfo& record, const std::vector<Url>& availableUrls,
                                     const std::string& engineVersion, bool localModelIsAvailable);

    static int GetAssetbundleLocalVersionFromURL(const std::string& urlInput);
    static std::array<int, 2> GetAssetbundleEngineVersionFromURL(const std::string& input);
    // This build's archive format version: the engine version without its last dotted part, "-"-joined.
    static std::string GetEngineBuildVersion();
    static std::string GetEngineBuildVersion(const std::string& engineVersion);
    static std::string GetStringValueBetweenChars(const std::string& input, const std::string& before,
                                                  const std::string& after);

private:
    // Within a record batch begun before the document was parsed; ends it before it announces the result.
    void processCatalog(const engine::XmlDocument& document, bool clean,
                        const DataCompleted& OnDataCompleted);
    void onServerResponse(const engine::HttpResponse& response, const DataEventUpdate& OnDataEventUpdate,
                          const DataCompleted& OnDataCompleted, const DataError& OnDataError);
    [[nodiscard]] engine::XmlLimits feedLimits() const;

    engine::HttpClient& mHttp;
    const AppSettings& mSettings;
    // This build's format version and its numbers, as the archive choice last read them.
    std::optional<std::pair<std::string, std::array<int, 2>>> mAppPair;
};

} // namespace app
