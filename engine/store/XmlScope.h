#pragma once

#include <pugixml.hpp>
#include <string_view>

namespace engine {

// The namespace bindings in scope at one element, for readers that walk a document downwards: a child's
// namespace is resolved against its parent's scope, so only the elements that declare namespaces are
// searched, never every ancestor of every element again. Scopes refer to their parents and must not
// outlive them.
class XmlScope {
public:
    // A scope without a parent scope resolves through the element's ancestors in the document.
    explicit XmlScope(pugi::xml_node element, const XmlScope* parent = nullptr);

    [[nodiscard]] pugi::xml_node node() const { return mNode; }
    // The URI the element's prefix (or the default namespace) is bound to; empty when none is declared.
    [[nodiscard]] std::string_view namespaceUri() const;
    [[nodiscard]] bool is(std::string_view uri, std::string_view localName) const;
    // Whether a child element of this scope's element is named localName in uri.
    [[nodiscard]] bool childIs(pugi::xml_node child, std::string_view uri, std::string_view localName) const;
    // Whether a child of this scope's element is an element in uri; its name without the prefix goes to
    // localName.
    [[nodiscard]] bool childIn(pugi::xml_node child, std::string_view uri, std::string_view& localName) const;

private:
    // The binding of a prefix ("" for the default namespace) in this scope; empty when nothing declares it.
    [[nodiscard]] std::string_view lookup(std::string_view prefix) const;

    pugi::xml_node mNode;
    const XmlScope* mParent = nullptr;
    bool mDeclares = false;
    std::string_view mPrefix;
    // What the element's prefix is bound to.
    std::string_view mUri;
};

} // namespace engine
