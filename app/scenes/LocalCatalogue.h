#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The products the device knows: the records the last catalogue sync stored in the data folder, for the
// command line (--list, and --view's check of its SKU) before anything else runs.
struct LocalProduct {
    std::string sku;
    std::string name;
};

class LocalCatalogue {
public:
    // The records below a data folder, sorted by SKU; empty before the first sync.
    [[nodiscard]] static std::vector<LocalProduct> read(const std::filesystem::path& dataDir);
    // The known SKU that matches, ignoring case.
    [[nodiscard]] static std::optional<std::string> match(const std::vector<LocalProduct>& products,
                                                          const std::string& sku);
    // "Unknown product 'x'; known: A, B, C".
    [[nodiscard]] static std::string unknownProduct(const std::vector<LocalProduct>& products,
                                                    const std::string& sku);
    // One line per product, SKU and name in columns; a note when there is none yet.
    [[nodiscard]] static std::string listing(const std::vector<LocalProduct>& products);
};

} // namespace app
