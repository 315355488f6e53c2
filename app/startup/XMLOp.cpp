#include "app/startup/XMLOp.h"

namespace app {
namespace {

using engine::XmlDocument;

struct Reader {
    std::string_view ns;

    [[nodiscard]] bool is(pugi::xml_node n, std::string_view name) const {
        return XmlDocument::isElement(n, ns, name);
    }

    template <class F> void each(pugi::xml_node parent, std::string_view name, F&& f) const {
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (is(c, name)) {
                f(c);
            }
        }
    }

    [[nodiscard]] pugi::xml_node first(pugi::xml_node parent, std::string_view name) const {
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (is(c, name)) {
                return c;
            }
        }
        return {};
    }

    [[nodiscard]] std::string text(pugi::xml_node parent, std::string_view name) const {
        pugi::xml_node n = first(parent, name);
        return n ? n.text().as_string() : "";
    }
};

} // namespace

engine::Result<Catalog> XMLOp::Deserialize(const engine::XmlDocument& document,
                                           std::string_view namespaceUri) {
    Reader r{namespaceUri};
    pugi::xml_node root = document.root();
    if (!r.is(root, "Catalog")) {
        return engine::Result<Catalog>::failure("the document is not a catalogue: its root is <" +
                                                std::string(root.name()) + "> in the namespace \"" +
                                                XmlDocument::namespaceUri(root) + "\"");
    }
    Catalog catalog;
    catalog.Generated = r.text(root, "Generated");
    if (pugi::xml_node products = r.first(root, "Products")) {
        r.each(products, "Product", [&](pugi::xml_node p) {
            Product product;
            product.sku = r.text(p, "Sku");
            product.name = r.text(p, "Name");
            product.includedInDescription = r.text(p, "IncludedInDescription");
            if (pugi::xml_node models = r.first(p, "Models")) {
                r.each(models, "Model", [&](pugi::xml_node m) {
                    Model model;
                    model.platform = r.text(m, "Platform");
                    if (pugi::xml_node urls = r.first(m, "Urls")) {
                        r.each(urls, "Url", [&](pugi::xml_node u) {
                            Url url;
                            url.text = u.text().as_string();
                            if (pugi::xml_attribute lm = u.attribute("LastModified")) {
                                url.LastModified = lm.value();
                            }
                            model.urls.url.push_back(std::move(url));
                        });
                    }
                    product.models.push_back(std::move(model));
                });
            }
            catalog.Products.push_back(std::move(product));
        });
    }
    return catalog;
}

engine::Result<Catalog> XMLOp::Deserialize(const std::filesystem::path& path, std::string_view namespaceUri,
                                           const engine::XmlLimits& limits) {
    auto document = engine::XmlDocument::load(path, limits);
    if (!document) {
        return engine::Result<Catalog>::failure(document.error());
    }
    return Deserialize(*document, namespaceUri);
}

} // namespace app
