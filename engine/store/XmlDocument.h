#pragma once

#include "engine/core/Result.h"

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace engine {

// Bounds for documents that come from outside: a feed larger or deeper than this is refused before the app
// looks at it.
struct XmlLimits {
    std::size_t maxBytes = 64U * 1024U * 1024U;
    int maxDepth = 64;
};

// An XML document read with pugixml (which never resolves external entities), with the namespace lookups
// that pugixml leaves to its users. Parsing failures are reported, never thrown.
class XmlDocument {
public:
    XmlDocument();

    static Result<XmlDocument> parse(std::string_view text, const XmlLimits& limits = {});
    static Result<XmlDocument> load(const std::filesystem::path& path, const XmlLimits& limits = {});

    // Writes the document as indented UTF-8, replacing the file atomically.
    [[nodiscard]] Status saveAtomic(const std::filesystem::path& path) const;

    [[nodiscard]] pugi::xml_node root() const { return mDoc->document_element(); }
    [[nodiscard]] const pugi::xml_document& document() const { return *mDoc; }

    // The element's name without its prefix.
    [[nodiscard]] static std::string_view localName(pugi::xml_node node);
    // The namespace URI the element's prefix (or the default namespace) is bound to, from the nearest
    // declaration on the element or its ancestors; empty when none is declared.
    [[nodiscard]] static std::string namespaceUri(pugi::xml_node node);
    // Whether the element is named localName in the namespace uri.
    [[nodiscard]] static bool isElement(pugi::xml_node node, std::string_view uri,
                                        std::string_view localName);

private:
    // The parse result and the limits checked: well-formed, one root element, not too deep.
    static Result<XmlDocument> checked(XmlDocument doc, const pugi::xml_parse_result& parsed,
                                       const XmlLimits& limits);

    std::unique_ptr<pugi::xml_document> mDoc;
};

} // namespace engine
