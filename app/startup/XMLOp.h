#pragma once

#include "engine/core/Result.h"
#include "engine/store/XmlDocument.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The catalogue feed as records, named after its elements.
struct Url {
    std::optional<std::string> LastModified;
    std::string text;
};

struct Urls {
    std::vector<Url> url;
};

struct Model {
    std::string platform;
    Urls urls;
};

struct Product {
    std::string sku;
    std::string name;
    std::string includedInDescription;
    std::vector<Model> models;
};

struct Catalog {
    std::string Generated;
    std::vector<Product> Products;
};

// Reads the feed. Only elements in the catalogue namespace count (as the default namespace or under any
// prefix); everything else is ignored. A document whose root is not the catalogue's Catalog is refused.
class XMLOp {
public:
    // Whether the document's root is the catalogue's Catalog; the failure says what it is instead.
    static engine::Status IsCatalog(const engine::XmlDocument& document, std::string_view namespaceUri);
    // The feed one product at a time, in document order, without holding them all: onProduct sees one
    // Product that is refilled for each (a sync of thousands of products need not copy them twice).
    static engine::Status Read(const engine::XmlDocument& document, std::string_view namespaceUri,
                               std::string& generated, const std::function<void(const Product&)>& onProduct);
    static engine::Result<Catalog> Deserialize(const std::filesystem::path& path,
                                               std::string_view namespaceUri,
                                               const engine::XmlLimits& limits = {});
    static engine::Result<Catalog> Deserialize(const engine::XmlDocument& document,
                                               std::string_view namespaceUri);
};

} // namespace app
