#include "tools/democatalogue/FeedWriter.h"

#include <pugixml.hpp>
#include <sstream>

namespace democatalogue {

std::string FeedWriter::pictureUrl(const ProductSpec& product, const FeedOptions& options) {
    return options.baseUrl + "/pictures/" + product.archiveName + ".png";
}

std::string FeedWriter::archiveUrl(const ProductSpec& product, const ArchiveVariant& variant,
                                   const FeedOptions& options) {
    return options.baseUrl + "/archives/" +
           ProductCatalogue::archiveFileName(product, variant, options.archiveExtension);
}

std::string FeedWriter::write(const std::vector<ProductSpec>& products, const FeedOptions& options) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node catalog = doc.append_child("Catalog");
    catalog.append_attribute("xmlns") = options.namespaceUri.c_str();
    catalog.append_child("Generated").text() = options.generated.c_str();
    pugi::xml_node list = catalog.append_child("Products");
    for (const ProductSpec& product : products) {
        pugi::xml_node p = list.append_child("Product");
        p.append_child("Sku").text() = product.sku.c_str();
        p.append_child("Name").text() = product.name.c_str();
        p.append_child("IncludedInDescription").text() = product.description.c_str();
        pugi::xml_node models = p.append_child("Models");
        for (const PlatformEntry& entry : product.platforms) {
            pugi::xml_node model = models.append_child("Model");
            model.append_child("Platform").text() = entry.platform.c_str();
            pugi::xml_node urls = model.append_child("Urls");
            if (entry.platform == "iOS") {
                pugi::xml_node url = urls.append_child("Url");
                url.append_attribute("LastModified") = product.pictureLastModified.c_str();
                url.text() = pictureUrl(product, options).c_str();
            }
            for (const ArchiveVariant& variant : entry.archives) {
                urls.append_child("Url").text() = archiveUrl(product, variant, options).c_str();
            }
        }
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

} // namespace democatalogue
