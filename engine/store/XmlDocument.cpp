#include "engine/store/XmlDocument.h"

#include "engine/store/FileSystem.h"

#include <sstream>
#include <vector>

namespace engine {
namespace {

// Iterative, so that a hostile document cannot exhaust the stack while it is measured.
bool deeperThan(const pugi::xml_node& root, int limit) {
    std::vector<std::pair<pugi::xml_node, int>> stack{{root, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (depth > limit) {
            return true;
        }
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) {
                stack.emplace_back(child, depth + 1);
            }
        }
    }
    return false;
}

} // namespace

XmlDocument::XmlDocument() : mDoc(std::make_unique<pugi::xml_document>()) {}

Result<XmlDocument> XmlDocument::parse(std::string_view text, const XmlLimits& limits) {
    if (text.size() > limits.maxBytes) {
        return Result<XmlDocument>::failure("the document is larger than " + std::to_string(limits.maxBytes) +
                                            " bytes");
    }
    XmlDocument doc;
    pugi::xml_parse_result parsed =
        doc.mDoc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        return Result<XmlDocument>::failure(std::string("not well-formed XML: ") + parsed.description() +
                                            " at offset " + std::to_string(parsed.offset));
    }
    if (!doc.root()) {
        return Result<XmlDocument>::failure("the document has no root element");
    }
    for (pugi::xml_node n = doc.root().next_sibling(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            return Result<XmlDocument>::failure("not well-formed XML: more than one root element");
        }
    }
    if (deeperThan(*doc.mDoc, limits.maxDepth)) {
        return Result<XmlDocument>::failure("the document is nested deeper than " +
                                            std::to_string(limits.maxDepth) + " levels");
    }
    return doc;
}

Result<XmlDocument> XmlDocument::load(const std::filesystem::path& path, const XmlLimits& limits) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > limits.maxBytes) {
        return Result<XmlDocument>::failure(path.string() + " is larger than " +
                                            std::to_string(limits.maxBytes) + " bytes");
    }
    auto text = fs::readAll(path);
    if (!text) {
        return Result<XmlDocument>::failure(text.error());
    }
    return parse(*text, limits);
}

Status XmlDocument::saveAtomic(const std::filesystem::path& path) const {
    std::ostringstream out;
    mDoc->save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return fs::writeAtomic(path, out.str());
}

std::string_view XmlDocument::localName(pugi::xml_node node) {
    std::string_view name = node.name();
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string XmlDocument::namespaceUri(pugi::xml_node node) {
    std::string_view name = node.name();
    auto colon = name.find(':');
    std::string attribute = colon == std::string_view::npos ? std::string("xmlns")
                                                            : "xmlns:" + std::string(name.substr(0, colon));
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        if (pugi::xml_attribute a = n.attribute(attribute.c_str())) {
            return a.value();
        }
    }
    return {};
}

bool XmlDocument::isElement(pugi::xml_node node, std::string_view uri, std::string_view localName) {
    return node.type() == pugi::node_element && XmlDocument::localName(node) == localName &&
           namespaceUri(node) == uri;
}

} // namespace engine
