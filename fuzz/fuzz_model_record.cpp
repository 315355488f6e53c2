// Any bytes as a record file: reading either fails with a text or gives a record that writes back to a
// file that reads as the same record, and that a general JSON reader reads the same way (the record
// reader's quick path for its own layout must agree with it).
#include "app/shared/ModelInfo.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

std::optional<std::string> optionalText(const nlohmann::json& j, const char* key) {
    return j.at(key).is_null() ? std::nullopt : std::optional<std::string>(j.at(key).get<std::string>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto record = app::ModelInfo::deserialize(bytes);
    if (!record) {
        if (record.error().empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string written = record->serialize();
    auto again = app::ModelInfo::deserialize(written);
    if (!again || again->serialize() != written) {
        std::abort();
    }
    try {
        const auto j = nlohmann::json::parse(bytes);
        const bool same = j.at("formatVersion").get<int>() == app::ModelInfo::FORMAT_VERSION &&
                          j.at("assetName").get<std::string>() == record->assetName &&
                          j.at("sku").get<std::string>() == record->sku &&
                          j.at("description").get<std::string>() == record->description &&
                          j.at("picturePath").get<std::string>() == record->picturePath &&
                          j.at("urlPath").get<std::string>() == record->urlPath &&
                          optionalText(j, "pictureLastModified") == record->pictureLastModified &&
                          optionalText(j, "engineVersion") == record->engineVersion &&
                          j.at("version").get<int>() == record->version &&
                          j.at("size").get<int>() == record->size;
        if (!same) {
            std::abort();
        }
    } catch (const nlohmann::json::exception&) {
        std::abort(); // accepted bytes that are no record in JSON
    }
    return 0;
}
