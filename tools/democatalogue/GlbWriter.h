#pragma once

#include "tools/democatalogue/AssetModel.h"

#include <cstdint>
#include <vector>

namespace democatalogue {

// Writes an AssetModel as a binary glTF 2.0 file: a 12-byte header, the JSON chunk padded with spaces and the
// BIN chunk padded with zeros, each to 4 bytes. Every buffer view starts on a 4-byte boundary. Components go
// into each node's extras.components; a material's shader other than the standard one into its extras.
class GlbWriter {
public:
    static std::vector<std::uint8_t> write(const AssetModel& model, const std::string& generator);
    // The JSON document alone (what the JSON chunk holds), for inspection.
    static nlohmann::json document(const AssetModel& model, const std::string& generator,
                                   std::vector<std::uint8_t>& binary);
};

} // namespace democatalogue
