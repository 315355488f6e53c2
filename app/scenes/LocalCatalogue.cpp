#include "app/scenes/LocalCatalogue.h"

#include "app/content/DataHandler.h"
#include "app/shared/ModelInfo.h"
#include "engine/store/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

namespace app {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::vector<LocalProduct> LocalCatalogue::read(const std::filesystem::path& dataDir) {
    std::vector<LocalProduct> products;
    for (const auto& file : engine::fs::listFiles(dataDir / DataHandler::modelDataFolder, "*.dat")) {
        auto bytes = engine::fs::readAll(file);
        if (!bytes) {
            continue;
        }
        if (auto record = ModelInfo::deserialize(*bytes); record && !record->sku.empty()) {
            products.push_back({record->sku, record->assetName});
        }
    }
    std::sort(products.begin(), products.end(),
              [](const LocalProduct& a, const LocalProduct& b) { return a.sku < b.sku; });
    return products;
}

std::optional<std::string> LocalCatalogue::match(const std::vector<LocalProduct>& products,
                                                 const std::string& sku) {
    const std::string wanted = lower(sku);
    for (const LocalProduct& p : products) {
        if (lower(p.sku) == wanted) {
            return p.sku;
        }
    }
    return std::nullopt;
}

std::string LocalCatalogue::unknownProduct(const std::vector<LocalProduct>& products,
                                           const std::string& sku) {
    std::string known;
    for (const LocalProduct& p : products) {
        known += (known.empty() ? "" : ", ") + p.sku;
    }
    return fmt::format("Unknown product '{}'; known: {}", sku,
                       known.empty() ? "none yet (the catalogue syncs on the first start online)" : known);
}

std::string LocalCatalogue::listing(const std::vector<LocalProduct>& products) {
    if (products.empty()) {
        return "No products on this device yet: start showcase once online to sync the catalogue.\n";
    }
    std::size_t width = 3;
    for (const LocalProduct& p : products) {
        width = std::max(width, p.sku.size());
    }
    std::string out = fmt::format("{:<{}}  {}\n", "SKU", width, "Name");
    for (const LocalProduct& p : products) {
        out += fmt::format("{:<{}}  {}\n", p.sku, width, p.name);
    }
    return out;
}

} // namespace app
