#include "engine/store/XmlDocument.h"

#include "engine/store/XmlScope.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

using engine::XmlDocument;

namespace {

pugi::xml_node byPath(const XmlDocument& doc, const char* path) {
    return doc.document().first_element_by_path(path);
}

} // namespace

TEST(XmlDocument, ResolvesDefaultAndPrefixedNamespaces) {
    auto doc = XmlDocument::parse("<root xmlns='urn:a' xmlns:b='urn:b'>"
                                  "<plain/><b:pre/><inner xmlns='urn:c'><deep/></inner>"
                                  "<x:unbound/><none xmlns=''/></root>");
    ASSERT_TRUE(doc) << doc.error();
    struct Case {
        const char* path;
        const char* uri;
        const char* local;
    };
    const Case cases[] = {
        {"root", "urn:a", "root"},         {"root/plain", "urn:a", "plain"},
        {"root/b:pre", "urn:b", "pre"},    {"root/inner/deep", "urn:c", "deep"},
        {"root/x:unbound", "", "unbound"}, {"root/none", "", "none"},
    };
    for (const auto& c : cases) {
        pugi::xml_node n = byPath(*doc, c.path);
        ASSERT_TRUE(n) << c.path;
        EXPECT_EQ(XmlDocument::namespaceUri(n), c.uri) << c.path;
        EXPECT_EQ(XmlDocument::localName(n), c.local) << c.path;
        EXPECT_TRUE(XmlDocument::isElement(n, c.uri, c.local)) << c.path;
        EXPECT_FALSE(XmlDocument::isElement(n, "urn:other", c.local)) << c.path;
        // The same, walking down from the root with a scope per element.
        std::vector<std::unique_ptr<engine::XmlScope>> chain;
        for (pugi::xml_node a = n; a != doc->root().parent(); a = a.parent()) {
            chain.insert(chain.begin(), nullptr);
        }
        pugi::xml_node at = doc->root();
        chain[0] = std::make_unique<engine::XmlScope>(at);
        std::string_view local;
        for (std::size_t i = 1; i < chain.size(); ++i) {
            pugi::xml_node child = n;
            while (child.parent() != at) {
                child = child.parent();
            }
            const bool inUri = chain[i - 1]->childIn(child, c.uri, local);
            chain[i] = std::make_unique<engine::XmlScope>(child, chain[i - 1].get());
            if (child == n) {
                EXPECT_TRUE(inUri) << c.path;
                EXPECT_EQ(local, c.local) << c.path;
                EXPECT_TRUE(chain[i - 1]->childIs(child, c.uri, c.local)) << c.path;
                EXPECT_FALSE(chain[i - 1]->childIs(child, "urn:other", c.local)) << c.path;
            }
            at = child;
        }
        EXPECT_EQ(chain.back()->namespaceUri(), c.uri) << c.path;
        EXPECT_TRUE(chain.back()->is(c.uri, c.local)) << c.path;
        // A scope made without its parents finds the declarations above it in the document.
        EXPECT_EQ(engine::XmlScope(n).namespaceUri(), c.uri) << c.path;
    }
}

TEST(XmlDocument, RefusesMalformedOversizedAndTooDeepDocuments) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) {
            s += "<n>";
        }
        for (int i = 0; i < depth; ++i) {
            s += "</n>";
        }
        return s;
    };
    engine::XmlLimits limits{1000, 10};
    EXPECT_TRUE(XmlDocument::parse(nested(10), limits)); // ten levels of elements, the root among them
    auto deep = XmlDocument::parse(nested(11), limits);
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.error().find("deeper"), std::string::npos);
    EXPECT_FALSE(XmlDocument::parse("<a>" + std::string(1000, 'x') + "</a>", limits));
    for (const char* bad : {"", "<a>", "<a></b>", "text only", "<a/><b/>"}) {
        auto r = XmlDocument::parse(bad);
        EXPECT_FALSE(r) << bad;
        EXPECT_FALSE(r ? false : r.error().empty()) << bad;
    }
}

TEST(XmlDocument, SavesAndLoadsBack) {
    auto dir =
        std::filesystem::temp_directory_path() / ("showcase-test-xmldoc-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto doc = XmlDocument::parse("<c:Catalog xmlns:c='urn:x'><c:Sku>Ä/1</c:Sku></c:Catalog>");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->saveAtomic(dir / "feed.xml"));
    auto back = XmlDocument::load(dir / "feed.xml");
    ASSERT_TRUE(back) << back.error();
    EXPECT_STREQ(back->root().child("c:Sku").text().as_string(), "Ä/1");
    EXPECT_EQ(XmlDocument::namespaceUri(back->root()), "urn:x");
    EXPECT_FALSE(XmlDocument::load(dir / "missing.xml"));
    std::filesystem::remove_all(dir);
}
