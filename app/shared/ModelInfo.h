#pragma once

#include "engine/core/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// One product's local record, kept in "modeldata/<sku>.dat". size > 0 means its model archive is on the
// device.
class ModelInfo {
public:
    std::string assetName = "noName";
    std::string sku = "noSku";
    std::string description;
    std::string picturePath;
    std::string urlPath;
    std::optional<std::string> pictureLastModified;
    std::optional<std::string> engineVersion;
    int version = -1;
    int size = 0;

    bool operator==(const ModelInfo&) const = default;

    // The record file's bytes: a JSON object tagged with its format name and version, so that a later
    // build can tell its own files from foreign or older ones.
    [[nodiscard]] std::string serialize() const;
    // Refuses anything but a record of a known format version with every field of the right type.
    static engine::Result<ModelInfo> deserialize(std::string_view bytes);

    static constexpr const char* FORMAT = "showcase.modelinfo";
    static constexpr int FORMAT_VERSION = 1;
};

} // namespace app
