#include "app/shared/ModelInfo.h"

#include <nlohmann/json.hpp>

namespace app {
namespace {

nlohmann::json optionalText(const std::optional<std::string>& s) {
    return s ? nlohmann::json(*s) : nlohmann::json(nullptr);
}

std::optional<std::string> readOptionalText(const nlohmann::json& j, const char* key) {
    const auto& v = j.at(key);
    if (v.is_null()) {
        return std::nullopt;
    }
    return v.get<std::string>();
}

} // namespace

std::string ModelInfo::serialize() const {
    nlohmann::json j = {
        {"format", FORMAT},
        {"formatVersion", FORMAT_VERSION},
        {"assetName", assetName},
        {"sku", sku},
        {"description", description},
        {"picturePath", picturePath},
        {"urlPath", urlPath},
        {"pictureLastModified", optionalText(pictureLastModified)},
        {"engineVersion", optionalText(engineVersion)},
        {"version", version},
        {"size", size},
    };
    return j.dump(2) + "\n";
}

engine::Result<ModelInfo> ModelInfo::deserialize(std::string_view bytes) {
    using R = engine::Result<ModelInfo>;
    try {
        auto j = nlohmann::json::parse(bytes);
        if (!j.is_object() || j.value("format", std::string()) != FORMAT) {
            return R::failure("not a model record");
        }
        if (!j.at("formatVersion").is_number_integer() ||
            j.at("formatVersion").get<int>() != FORMAT_VERSION) {
            return R::failure("model record of an unknown format version");
        }
        ModelInfo m;
        m.assetName = j.at("assetName").get<std::string>();
        m.sku = j.at("sku").get<std::string>();
        m.description = j.at("description").get<std::string>();
        m.picturePath = j.at("picturePath").get<std::string>();
        m.urlPath = j.at("urlPath").get<std::string>();
        m.pictureLastModified = readOptionalText(j, "pictureLastModified");
        m.engineVersion = readOptionalText(j, "engineVersion");
        if (!j.at("version").is_number_integer() || !j.at("size").is_number_integer()) {
            return R::failure("model record with a non-integer version or size");
        }
        m.version = j.at("version").get<int>();
        m.size = j.at("size").get<int>();
        return m;
    } catch (const nlohmann::json::exception& e) {
        return R::failure(std::string("unreadable model record: ") + e.what());
    }
}

} // namespace app
