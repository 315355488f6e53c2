/*
 * Walks a parsed XML document and copies the elements it knows into plain records. Read first has
 * IsCatalog check the root, then descends through readProduct and readModel, which filter children
 * by namespace through Reader. Each level builds its XmlScope on the parent's, so a parent scope
 * has to outlive the walk below it. A single Product is refilled for every product element, so the
 * reading functions must clear or overwrite all that the previous one left behind. Both
 * Deserialize overloads end in Read and collect copies.
 */
#include "app/startup/XMLOp.h"

#include "engine/store/XmlScope.h"

namespace app {
namespace {

using engine::XmlDocument;
using engine::XmlScope;

// Children are matched against their parent's namespace scope, so that each element's namespace is resolved
// once from the declarations above it, and each element's children are looked at in one pass: the first of
// each single element counts, every one of a list.
struct Reader {
    // A view, so the namespace text has to outlive the Reader; Read builds one for the length of
    // its own call.
    std::string_view ns;

    // f(localName, child) for each child element in the catalogue namespace, in document order.
    template <class F> void children(const XmlScope& parent, F&& f) const {
        std::string_view local;
        for (pugi::xml_node c = parent.node().first_child(); c; c = c.next_sibling()) {
            if (parent.childIn(c, ns, local)) {
                f(local, c);
            }
        }
    }
};

// Takes the first text of an element and ignores the ones after it.
void firstText(std::string& field, bool& seen, pugi::xml_node element) {
    if (!seen) {
        // pugixml gives an empty string for an element without text, and that still counts as
        // seen: an empty Name followed by a Name holding A leaves the field empty.
        field = element.text().as_string();
        seen = true;
    }
}

// The next element of a list that is refilled for every product: the elements and their texts keep their
// memory from one product to the next.
template <class T> T& next(std::vector<T>& list, std::size_t& used) {
    if (used == list.size()) {
        // Growing may move the elements and invalidate references handed out earlier, so callers
        // finish with one element before asking for the next.
        list.emplace_back();
    }
    return list[used++];
}

void readModel(const Reader& r, const XmlScope& m, Model& model) {
    model.platform.clear();
    std::size_t urlCount = 0;
    bool platform = false;
    bool urls = false;
    r.children(m, [&](std::string_view local, pugi::xml_node c) {
        if (local == "Platform") {
            firstText(model.platform, platform, c);
        } else if (local == "Urls" && !urls) {
            // Set before the list is read, so a second Urls is skipped even when the first held no
            // Url.
            urls = true;
            const XmlScope scope(c, &m);
            r.children(scope, [&](std::string_view name, pugi::xml_node u) {
                if (name == "Url") {
                    Url& url = next(model.urls.url, urlCount);
                    url.text = u.text().as_string();
                    if (pugi::xml_attribute lm = u.attribute("LastModified")) {
                        url.LastModified = lm.value();
                    } else {
                        // A reused Url may still hold the value of an earlier product. XMLReader
                        // compares these values to decide whether to delete a stored picture, so a
                        // leftover one could trigger that for the wrong product.
                        url.LastModified.reset();
                    }
                }
            });
        }
    });
    // Drops what the previous product left over: after three URLs, a model with one has urlCount 1
    // and loses the last two. With no Urls at all the list ends empty.
    model.urls.url.resize(urlCount);
}

void readProduct(const Reader& r, const XmlScope& p, Product& product) {
    product.sku.clear();
    product.name.clear();
    product.includedInDescription.clear();
    std::size_t modelCount = 0;
    bool sku = false;
    bool name = false;
    bool description = false;
    bool models = false;
    r.children(p, [&](std::string_view local, pugi::xml_node c) {
        if (local == "Sku") {
            firstText(product.sku, sku, c);
        } else if (local == "Name") {
            firstText(product.name, name, c);
        } else if (local == "IncludedInDescription") {
            firstText(product.includedInDescription, description, c);
        } else if (local == "Models" && !models) {
            models = true;
            const XmlScope scope(c, &p);
            r.children(scope, [&](std::string_view modelName, pugi::xml_node m) {
                if (modelName == "Model") {
                    // The temporary scope lives until the call returns, and readModel grows only
                    // the list inside this model, so the reference from next stays valid
                    // throughout.
                    readModel(r, XmlScope(m, &scope), next(product.models, modelCount));
                }
            });
        }
    });
    product.models.resize(modelCount);
}

} // namespace

engine::Status XMLOp::IsCatalog(const engine::XmlDocument& document, std::string_view namespaceUri) {
    const XmlScope root(document.root());
    if (!root.is(namespaceUri, "Catalog")) {
        return engine::Status::failure("the document is not a catalogue: its root is <" +
                                       std::string(root.node().name()) + "> in the namespace \"" +
                                       std::string(root.namespaceUri()) + "\"");
    }
    return {};
}

engine::Status XMLOp::Read(const engine::XmlDocument& document, std::string_view namespaceUri,
                           std::string& generated, const std::function<void(const Product&)>& onProduct) {
    if (auto catalog = IsCatalog(document, namespaceUri); !catalog) {
        return catalog;
    }
    const Reader r{namespaceUri};
    const XmlScope root(document.root());
    Product product;
    bool seenGenerated = false;
    bool products = false;
    r.children(root, [&](std::string_view local, pugi::xml_node c) {
        if (local == "Generated") {
            // Without a Generated element the caller's string keeps its old value. It is filled in
            // document order, so onProduct can't count on it being set.
            firstText(generated, seenGenerated, c);
        } else if (local == "Products" && !products) {
            products = true;
            const XmlScope scope(c, &root);
            r.children(scope, [&](std::string_view name, pugi::xml_node p) {
                if (name == "Product") {
                    readProduct(r, XmlScope(p, &scope), product);
                    onProduct(product);
                }
            });
        }
    });
    return {};
}

engine::Result<Catalog> XMLOp::Deserialize(const engine::XmlDocument& document,
                                           std::string_view namespaceUri) {
    Catalog catalog;
    auto read = Read(document, namespaceUri, catalog.Generated,
                     [&catalog](const Product& product) { catalog.Products.push_back(product); });
    if (!read) {
        return engine::Result<Catalog>::failure(read.error());
    }
    return catalog;
}

engine::Result<Catalog> XMLOp::Deserialize(const std::filesystem::path& path, std::string_view namespaceUri,
                                           const engine::XmlLimits& limits) {
    auto document = engine::XmlDocument::load(path, limits);
    if (!document) {
        return engine::Result<Catalog>::failure(document.error());
    }
    // The records own their strings, so the document can go when this returns.
    return Deserialize(*document, namespaceUri);
}

} // namespace app
