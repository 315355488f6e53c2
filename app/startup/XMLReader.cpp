// Sections: text helpers; the feed request and its outcome; storing and reading the feed; turning the feed
// into records; picture fields; archive choice; URL parsing.

#include "app/startup/XMLReader.h"

#include "app/content/DataHandler.h"
#include "app/shared/DeviceInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_set>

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

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos) {
        return {};
    }
    auto e = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(b, e - b + 1);
}

// A decimal integer with an optional sign and surrounding white space, as the record and URL texts use.
bool parseInt(const std::string& text, int& out, std::string& message) {
    std::string t = trim(text);
    std::size_t digits = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (t.size() == digits || !std::all_of(t.begin() + static_cast<long>(digits), t.end(),
                                           [](unsigned char c) { return std::isdigit(c); })) {
        message = "Input string was not in a correct format.";
        return false;
    }
    errno = 0;
    long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) {
        message = "Value was either too large or too small for an Int32.";
        return false;
    }
    out = static_cast<int>(v);
    return true;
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
        Log::warning("Server Error: " + response.statusText);
        // The status text is empty when no response came; the transport's reason (a refused certificate,
        // a refused address) is what tells a user what to fix.
        Log::info("The catalogue feed request failed: " + response.errorText);
        break;
    case engine::HttpOutcome::Aborted:
        break;
    }
    OnDataEventUpdate(EventType::Server, EventStatus::Response, success, response.statusText);
}

void XMLReader::FetchData(const DataCompleted& OnDataCompleted, const DataError& OnDataError) {
    GetDataFromXMLFile(storedFeedPath().string(), false, OnDataCompleted, OnDataError);
}

bool XMLReader::SaveXMLFile(const std::string& XMLResponse, const DataCompleted& OnDataCompleted,
                            const DataError& OnDataError) {
    Log::info("Saving XML file");
    auto document = engine::XmlDocument::parse(XMLResponse, feedLimits());
    auto catalog = document ? XMLOp::Deserialize(*document, mSettings.namespaceUri)
                            : engine::Result<Catalog>::failure(document.error());
    if (!catalog) {
        Log::warning("The catalogue response is not a readable feed; the stored feed is kept: " +
                     catalog.error());
        OnDataError(EventType::XML, EventStatus::Response, false);
        return false;
    }
    if (auto stored = document->saveAtomic(storedFeedPath()); !stored) {
        Log::warning("The catalogue feed could not be stored: " + stored.error());
        OnDataError(EventType::XML, EventStatus::Response, false);
        return false;
    }
    // The stored file now holds exactly this document; processing the parsed copy saves reading it again.
    processCatalog(*catalog, true, OnDataCompleted);
    return true;
}

void XMLReader::GetDataFromXMLFile(const std::string& path, bool clean, const DataCompleted& OnDataCompleted,
                                   const DataError& OnDataError) {
    if (path.empty()) {
        OnDataError(EventType::XML, EventStatus::Response, false);
        return;
    }
    auto catalog = XMLOp::Deserialize(path, mSettings.namespaceUri, feedLimits());
    if (!catalog) {
        Log::warning("The stored catalogue feed could not be read: " + catalog.error());
        OnDataError(EventType::XML, EventStatus::Response, false);
        return;
    }
    processCatalog(*catalog, clean, OnDataCompleted);
}

void XMLReader::processCatalog(const Catalog& catalog, bool clean, const DataCompleted& OnDataCompleted) {
    DataHandler* data = DataHandler::Instance();
    if (data == nullptr) {
        return;
    }
    const std::string engineVersion = GetEngineBuildVersion();
    const std::string platform = toString(DeviceInfo::Os);
    std::unordered_set<std::string> skus;
    data->beginRecordBatch();

    for (const Product& product : catalog.Products) {
        // Both names become file names; one that could leave its folder is never used.
        if (!fs::isPlainFileName(product.sku)) {
            Log::warning("Product skipped: its SKU \"" + product.sku + "\" is not a plain file name");
            continue;
        }
        skus.insert(product.sku);
        ModelInfo record;
        bool known = false;
        if (auto loaded = data->LoadModelRecord(product.sku)) {
            record = *loaded;
            known = true;
        }
        if (!known) {
            std::string assetName = replaceAll(product.name, "/", "-");
            if (!fs::isPlainFileName(assetName)) {
                Log::warning("Product skipped: its name \"" + product.name + "\" is not a plain file name");
                continue;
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
    }

    data->DeleteRecordsExcept(skus);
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
    std::string chosenUrl;
    std::string chosenFormat;
    std::array<int, 2> chosenPair{0, 0};
    const std::array<int, 2> appPair = GetAssetbundleEngineVersionFromURL(engineVersion);

    for (const Url& entry : availableUrls) {
        const std::string& url = entry.text;
        if (url.find(typeArchive) == std::string::npos) {
            continue;
        }
        std::string urlFormat = GetStringValueBetweenChars(url, "_", "_");
        int localVersion = GetAssetbundleLocalVersionFromURL(url);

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
        std::array<int, 2> urlPair = GetAssetbundleEngineVersionFromURL(urlFormat);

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

    record.urlPath = chosenUrl;
    record.engineVersion = chosenFormat;
    record.version = bestVersion;
    return record;
}

int XMLReader::GetAssetbundleLocalVersionFromURL(const std::string& urlInput) {
    int version = 0;
    std::string message;
    if (!parseInt(GetStringValueBetweenChars(urlInput, "_v", "."), version, message)) {
        Log::info("No local version available for " + urlInput + ". Error msg: " + message);
        return 0;
    }
    return version;
}

std::array<int, 2> XMLReader::GetAssetbundleEngineVersionFromURL(const std::string& input) {
    std::array<int, 2> pair{0, 0};
    auto dash = input.find('-');
    if (dash == std::string::npos || input.find('-', dash + 1) != std::string::npos) {
        Log::info("String conversion error: input is not in correct format " + input);
        return pair;
    }
    const std::string parts[2] = {input.substr(0, dash), input.substr(dash + 1)};
    for (int i = 0; i < 2; ++i) {
        std::string message;
        if (!parseInt(parts[i], pair[static_cast<std::size_t>(i)], message)) {
            pair[static_cast<std::size_t>(i)] = 0;
            Log::info("String conversion error: not able to get int from " + input +
                      ". Error msg: " + message);
        }
    }
    return pair;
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
    auto start = input.find(before);
    auto end = input.rfind(after);
    if (start == std::string::npos || end == std::string::npos || start + before.size() >= end) {
        return {};
    }
    return input.substr(start + before.size(), end - start - before.size());
}

} // namespace app
