#pragma once

#include "tools/democatalogue/ProductCatalogue.h"

#include <string>
#include <vector>

namespace democatalogue {

struct FeedOptions {
    // Absolute URL of the server root the files are published under, without a trailing "/".
    std::string baseUrl;
    std::string namespaceUri;
    std::string archiveExtension = ".glb";
    std::string generated = "2026-12-01T06:00:00Z";
};

// Writes the catalogue feed: every element in the catalogue namespace (as the default namespace), products
// with Sku, Name, IncludedInDescription and one Model per platform; the iOS entry lists the picture (with its
// LastModified) before the archives.
class FeedWriter {
public:
    static std::string write(const std::vector<ProductSpec>& products, const FeedOptions& options);
    static std::string pictureUrl(const ProductSpec& product, const FeedOptions& options);
    static std::string archiveUrl(const ProductSpec& product, const ArchiveVariant& variant,
                                  const FeedOptions& options);
};

} // namespace democatalogue
