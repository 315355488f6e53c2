#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace democatalogue::test {

// A demo catalogue generated once per test process (small pictures, so that it is quick), in a temporary
// folder that is removed at exit.
const std::filesystem::path& generatedCatalogue();

// A fresh temporary folder, removed at exit.
std::filesystem::path temporaryFolder(const std::string& name);

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

// The JSON chunk of a .glb file; null when the file is not a well-formed binary glTF container.
nlohmann::json glbDocument(const std::vector<std::uint8_t>& bytes);

} // namespace democatalogue::test
