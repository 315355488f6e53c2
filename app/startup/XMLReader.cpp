// Sections: text helpers; the feed request and its outcome; storing and reading the feed; turning the feed
// into records; picture fields; archive choice; URL parsing.

#include "app/startup/XMLReader.h"

#include "app/content/DataHandler.h"
#include "app/shared/DeviceInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace app {
namespace {

using engine::Log;
namespace fs = engine::fs;

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) {
        s.replace(pos, from.size(), to);
    }
    return s;
}

// A decimal integer with an optional sign and surrounding white space, as the record and URL texts use.
bool parseInt(std::string_view text, int& out, std::string& message) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    long long v = 0;
    bool tooLarge = false;
    for (char c : text) {
        if (c < '0' || c > '9') {
            message = "Input string was not in a correct format.";
            return false;
        }
        v = v * 10 + (c - '0');
        tooLarge = tooLarge || v > static_cast<long long>(INT_MAX) + 1;
        v = tooLarge ? 0 : v;
    }
    if (text.empty()) {
        message = "Input string was not in a correct format.";
        return false;
    }
    v = negative ? -v : v;
    if (tooLarge || v > INT_MAX || v < INT_MIN) {
        message = "Value was either too large or too small for an Int32.";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// The URL helpers on views: the archive choice runs them for every URL of a feed of thousands of products.
std::string_view between(std::string_view input, std::string_view before, std::string_view after) {
    const auto start = input.find(before);
    const auto end = input.rfind(after);
    if (start == std::string_view::npos || end == std::string_view::npos || start + before.size() >= end) {
        return {};
    }
    return input.substr(start + before.size(), end - start - before.size());
}

// A sync's record batch, begun before its feed is parsed so that the stored records are read meanwhile, and
// ended however the sync ends (processCatalog ends it itself before it announces the result).
class RecordBatchScope {
public:
    RecordBatchScope() : mData(DataHandler::Instance()) {
        if (mData != nullptr) {
            mData->beginRecordBatch();
        }
    }
    RecordBatchScope(const RecordBatchScope&) = delete;
    RecordBatchScope& operator=(const RecordBatchScope&) = delete;
    ~RecordBatchScope() { end(); }
    // Ended before a failure is announced: whoever hears it finds the records as they are outside a sync.
    void end() {
        if (mData != nullptr) {
            mData->endRecordBatch();
        }
    }

private:
    DataHandler* mData;
};

int versionInUrl(std::string_view url) {
    int version = 0;
    std::string message;
    if (!parseInt(between(url, "_v", "."), version, message)) {
        Log::info("No local version available for " + std::string(url) + ". Error msg: " + message);
        return 0;
    }
    // Archive versions count up from 1; a negative one would name a cache entry of its own ("-2.glb").
    if (version < 0) {
        Log::info("No local version available for " + std::string(url) +
                  ". Error msg: the version is negative.");
        return 0;
    }
    return version;
}

std::array<int, 2> formatPair(std::string_view input) {
    std::array<int, 2> pair{0, 0};
    const auto dash = input.find('-');
    if (dash == std::string_view::npos || input.find('-', dash + 1) != std::string_view::npos) {
        Log::info("String conversion error: input is not in correct format " + std::string(input));
        return pair;
    }
    const std::string_view parts[2] = {input.substr(0, dash), input.substr(dash + 1)};
    for (std::size_t i = 0; i < 2; ++i) {
        std::string message;
        if (!parseInt(parts[i], pair[i], message)) {
            pair[i] = 0;
            Log::info("String conversion error: not able to get int from " + std::string(input) +
                      ". Error msg: " + message);
        }
    }
    return pair;
}

} // namespace

XMLReader::XMLReader(engine::HttpClient& http, const AppSettings& settings)
    : serverURL(settings.feedUrl), typeArchive(settings.typeArchive), mHttp(http), mSettings(settings) {}

XMLReader::~XMLReader() = default;

engine::XmlLimits XMLReader::feedLimits() const {
    return engine::XmlLimits{mSettings.maxFeedBytes, mSettings.maxFeedDepth};
}

fs::Path XMLReader::storedFeedPath() {
    return fs::persistentDataPath() / (std::string(xmlData) + typeXml);
}

bool XMLReader::LocalDataExist() const {
    return fs::fileExists(storedFeedPath());
}

engine::Routine XMLReader::ServerRequest(DataEventUpdate OnDataEventUpdate, DataCompleted OnDataCompleted,
                                         DataError OnDataError) {
    Log::info("Get XML in SERVER REQUEST");
    engine::HttpRequest request;
    request.url = serverURL;
    request.timeoutSeconds = serverTimeOut;
    request.maxBytes = mSettings.maxFeedBytes;
    mHttp.get(std::move(request), [self = engine::Weak<XMLReader>(this), OnDataEventUpdate, OnDataCompleted,
                                   OnDataError](const engine::HttpResponse& r) {
        if (self) {
            self->onServerResponse(r, OnDataEventUpdate, OnDataCompleted, OnDataError);
        }
    });
    co_await engine::NextFrame{};
}

void XMLReader::onServerResponse(const engine::HttpResponse& response,
                                 const DataEventUpdate& OnDataEventUpdate,
                                 const DataCompleted& OnDataCompleted, const DataError& OnDataError) {
    bool success = false;
    std::string message = response.statusText;
    switch (response.outcome) {
    case engine::HttpOutcome::Finished:
        // A response that is not a readable catalogue (an error page) was neither stored nor processed, so it
        // must not be announced as a successful sync.
        success = SaveXMLFile(response.text(), OnDataCompleted, OnDataError);
        break;
    case engine::HttpOutcome::TimedOut:
        Log::warning("Server not responding.");
        break;
    case engine::HttpOutcome::Error:
        // The status text is empty when no response came: the transport's reason (a refused certificate, a
        // refused address) is what tells a user what to fix, in the warning and in the event alike.
        message = response.failureText();
        Log::warning("Server Error: " + message);
        break;
    case engine::HttpOutcome::Aborted:
        break;
    }
    OnDataEventUpdate(EventType::Server, EventStatus::Response, success, message);
}

void XMLReader::FetchData(const DataCompleted& OnDataCompleted, const DataError& OnDataError) {
    GetDataFromXMLFile(storedFeedPath().string(), false, OnDataCompleted, OnDataError);
}

bool XMLReader::SaveXMLFile(const std::string& XMLResponse, const DataCompleted& OnDataCompleted,
                            const DataError& OnDataError) {
    Log::info("Saving XML file");
    RecordBatchScope batch;
    auto document = engine::XmlDocument::parse(XMLResponse, feedLimits());
    auto catalog = document ? XMLOp::IsCatalog(*document, mSettings.namespaceUri)
                            : engine::Status::failure(document.error());
    if (!catalog) {
        Log::warning("The catalogue response is not a readable feed; the stored feed is kept: " +
                     catalog.error());
        batch.end();
        OnDataError(EventType::XML, EventStatus::Response, false);
        return false;
    }
    // The answer's own bytes are the document just read, so they are what is stored: writing the parsed
    // tree out again would only cost another pass over the whole feed.
    if (auto stored = fs::writeAtomic(storedFeedPath(), XMLResponse); !stored) {
        Log::warning("The catalogue feed could not be stored: " + stored.error());
        batch.end();
        OnDataError(EventType::XML, EventStatus::Response, false);
        return false;
    }
    // The stored file now holds exactly this document; processing the parsed copy saves reading it again.
    processCatalog(*document, true, OnDataCompleted);
    return true;
}

void XMLReader::GetDataFromXMLFile(const std::string& path, bool clean, const DataCompleted& OnDataCompleted,
                                   const DataError& OnDataError) {
    if (path.empty()) {
        OnDataError(EventType::XML, EventStatus::Response, false);
        return;
    }
    RecordBatchScope batch;
    auto document = engine::XmlDocument::load(path, feedLimits());
    auto catalog = document ? XMLOp::IsCatalog(*document, mSettings.namespaceUri)
                            : engine::Status::failure(document.error());
    if (!catalog) {
        Log::warning("The stored catalogue feed could not be read: " + catalog.error());
        batch.end();
        OnDataError(EventType::XML, EventStatus::Response, false);
        return;
    }
    processCatalog(*document, clean, OnDataCompleted);
}

void XMLReader::processCatalog(const engine::XmlDocument& document, bool clean,
                               const DataCompleted& OnDataCompleted) {
    DataHandler* data = DataHandler::Instance();
    if (data == nullptr) {
        return;
    }
    const std::string engineVersion = GetEngineBuildVersion();
    const std::string platform = toString(DeviceInfo::Os);
    std::vector<std::string> skus;
    // One record serves every product: its texts keep their memory from one to the next.
    ModelInfo record;

    // The catalogue was checked to be one, so reading it cannot fail half-way.
    std::string generated;
    (void)XMLOp::Read(document, mSettings.namespaceUri, generated, [&](const Product& product) {
        // Both names become file names; one that could leave its folder is never used.
        if (!fs::isPlainFileName(product.sku)) {
            Log::warning("Product skipped: its SKU \"" + product.sku + "\" is not a plain file name");
            return;
        }
        skus.push_back(product.sku);
        const bool known = data->LoadModelRecord(product.sku, record);
        if (!known) {
            record = ModelInfo();
            std::string assetName = replaceAll(product.name, "/", "-");
            if (!fs::isPlainFileName(assetName)) {
                Log::warning("Product skipped: its name \"" + product.name + "\" is not a plain file name");
                return;
            }
            record.assetName = assetName;
            record.sku = product.sku;
            record.description = product.includedInDescription;
        }
        for (const Model& model : product.models) {
            if (model.platform == "iOS") {
                UpdateImageData(record, model.urls.url, ".png");
            }
            if (model.platform == platform) {
                UpdateAssetBundleData(record, model.urls.url, engineVersion, false);
            }
        }
        if (known) {
            data->UpdateModelData(record, record.size, false);
        } else {
            data->SaveModelData(record);
        }
    });

    data->DeleteRecordsExcept(std::move(skus));
    data->endRecordBatch();
    OnDataCompleted(clean);
}

ModelInfo& XMLReader::UpdateImageData(ModelInfo& record, const std::vector<Url>& availableUrls,
                                      const std::string& extensionType) {
    for (const Url& url : availableUrls) {
        if (url.text.find(extensionType) == std::string::npos) {
            continue;
        }
        record.picturePath = url.text;
        if (url.LastModified && record.pictureLastModified &&
            *url.LastModified != *record.pictureLastModified) {
            if (DataHandler* data = DataHandler::Instance()) {
                data->DeletePicture(record.assetName);
            }
        }
        record.pictureLastModified = url.LastModified;
        break;
    }
    return record;
}

ModelInfo& XMLReader::UpdateAssetBundleData(ModelInfo& record, const std::vector<Url>& availableUrls,
                                            const std::string& engineVersion, bool localModelIsAvailable) {
    (void)localModelIsAvailable;
    using Rank = AssetbundleRankedResponse;
    Rank rank = Rank::None;
    int bestVersion = 0;
    std::string_view chosenUrl;
    std::string_view chosenFormat;
    std::array<int, 2> chosenPair{0, 0};
    // The same for every product of a sync.
    if (!mAppPair || mAppPair->first != engineVersion) {
        mAppPair.emplace(engineVersion, formatPair(engineVersion));
    }
    const std::array<int, 2> appPair = mAppPair->second;

    for (const Url& entry : availableUrls) {
        const std::string_view url = entry.text;
        if (url.find(typeArchive) == std::string_view::npos) {
            continue;
        }
        const std::string_view urlFormat = between(url, "_", "_");
        const int localVersion = versionInUrl(url);

        if (localVersion >= bestVersion && rank <= Rank::NoEngineVersion && urlFormat.empty() &&
            DeviceInfo::EditorMode) {
            chosenUrl = url;
            bestVersion = localVersion;
            rank = Rank::NoEngineVersion;
            continue;
        }
        if (urlFormat.empty()) {
            continue;
        }
        const std::array<int, 2> urlPair = formatPair(urlFormat);

        if (rank == Rank::CorrectEngineVersion || urlFormat == engineVersion) {
            if (rank < Rank::CorrectEngineVersion) {
                bestVersion = 0;
            }
            if (localVersion > bestVersion) {
                chosenUrl = url;
                bestVersion = localVersion;
                chosenFormat = urlFormat;
                chosenPair = urlPair;
                rank = Rank::CorrectEngineVersion;
            }
            continue;
        }

        if (!(urlPair[0] >= appPair[0] || DeviceInfo::EditorMode)) {
            continue;
        }
        if (rank < Rank::UnfitEngineVersion) {
            bestVersion = 0;
        }
        bool newer =
            urlPair[0] > chosenPair[0] || (urlPair[0] == chosenPair[0] && urlPair[1] > chosenPair[1]);
        if (newer || (urlPair == chosenPair && localVersion > bestVersion)) {
            chosenUrl = url;
            bestVersion = localVersion;
            chosenFormat = urlFormat;
            chosenPair = urlPair;
            rank = Rank::UnfitEngineVersion;
        }
    }

    // Assigned in place: a sync updates thousands of records, most of them to what they held.
    record.urlPath.assign(chosenUrl);
    if (record.engineVersion) {
        record.engineVersion->assign(chosenFormat);
    } else {
        record.engineVersion.emplace(chosenFormat);
    }
    record.version = bestVersion;
    return record;
}

int XMLReader::GetAssetbundleLocalVersionFromURL(const std::string& urlInput) {
    return versionInUrl(urlInput);
}

std::array<int, 2> XMLReader::GetAssetbundleEngineVersionFromURL(const std::string& input) {
    return formatPair(input);
}

std::string XMLReader::GetEngineBuildVersion() {
    return GetEngineBuildVersion(engine::SystemInfo::engineVersion());
}

std::string XMLReader::GetEngineBuildVersion(const std::string& engineVersion) {
    auto last = engineVersion.rfind('.');
    if (last == std::string::npos) {
        return engineVersion;
    }
    return replaceAll(engineVersion.substr(0, last), ".", "-");
}

std::string XMLReader::GetStringValueBetweenChars(const std::string& input, const std::string& before,
                                                  const std::string& after) {
    return std::string(between(input, before, after));
}

} // namespace app
