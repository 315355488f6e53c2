/*
 * Resolves element prefixes to namespace URIs while a reader descends through a document. Each
 * scope works out its own URI once, at construction, taking its parent's when nothing can differ
 * and otherwise searching the chain of scopes. Children can be tested against a scope without
 * building one for them. The URIs and prefixes are views into the document, so it must stay alive
 * and unchanged as long as its scopes are used.
 */
#include "engine/store/XmlScope.h"

#include "engine/store/XmlDocument.h"

namespace engine {
namespace {

constexpr std::string_view XMLNS = "xmlns";

// A cheap test on the start of the name: "xmlnsfoo" also counts, which costs a needless search but
// no wrong binding, since ownBinding() compares the whole name.
bool declaresNamespaces(pugi::xml_node element) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (std::string_view(a.name()).substr(0, XMLNS.size()) == XMLNS) {
            return true;
        }
    }
    return false;
}

// The element's own declaration of prefix ("xmlns" or "xmlns:prefix"), if it has one.
bool ownBinding(pugi::xml_node element, std::string_view prefix, std::string_view& uri) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        // The length is compared first, which also makes the index of the colon valid. For the
        // prefix "media" the name must have 5 + 1 + 5 = 11 characters, as "xmlns:media" has.
        const bool match = prefix.empty()
                               ? name == XMLNS
                               : name.size() == XMLNS.size() + 1 + prefix.size() &&
                                     name.substr(0, XMLNS.size()) == XMLNS && name[XMLNS.size()] == ':' &&
                                     name.substr(XMLNS.size() + 1) == prefix;
        if (match) {
            uri = a.value();
            return true;
        }
    }
    return false;
}

std::string_view prefixOf(pugi::xml_node element) {
    const std::string_view name = element.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

} // namespace

// The body relies on mNode, mParent, mDeclares and mPrefix being set already, because lookup()
// reads them. The parent must be the scope of the element directly above, or its URI could be the
// wrong one to share.
XmlScope::XmlScope(pugi::xml_node element, const XmlScope* parent)
    : mNode(element), mParent(parent), mDeclares(declaresNamespaces(element)), mPrefix(prefixOf(element)) {
    // Most elements declare nothing and share their parent's prefix: their namespace is the parent's.
    mUri = parent != nullptr && !mDeclares && mPrefix == parent->mPrefix ? parent->mUri : lookup(mPrefix);
}

std::string_view XmlScope::lookup(std::string_view prefix) const {
    std::string_view uri;
    for (const XmlScope* s = this; s != nullptr; s = s->mParent) {
        // Scopes without declarations are passed over without reading their attributes again. An
        // empty declared URI also ends the search, so an inner xmlns="" hides an outer default
        // namespace.
        if (s->mDeclares && ownBinding(s->mNode, prefix, uri)) {
            return uri;
        }
        // Only the topmost scope looks further up in the document; for the others, the ancestors
        // are covered by the parent scopes.
        if (s->mParent == nullptr) {
            // The top of the chain: what is declared above it is in the document.
            for (pugi::xml_node n = s->mNode.parent(); n && n.type() == pugi::node_element; n = n.parent()) {
                if (ownBinding(n, prefix, uri)) {
                    return uri;
                }
            }
        }
    }
    return {};
}

std::string_view XmlScope::namespaceUri() const {
    return mUri;
}

bool XmlScope::is(std::string_view uri, std::string_view localName) const {
    return mNode.type() == pugi::node_element && XmlDocument::localName(mNode) == localName &&
           namespaceUri() == uri;
}

bool XmlScope::childIs(pugi::xml_node child, std::string_view uri, std::string_view localName) const {
    std::string_view local;
    return childIn(child, uri, local) && local == localName;
}

// The child must be a direct child of this scope's element, since its prefix is resolved from
// here. localName is written for every element, even when the result is false, and left alone for
// other nodes.
bool XmlScope::childIn(pugi::xml_node child, std::string_view uri, std::string_view& localName) const {
    if (child.type() != pugi::node_element) {
        return false;
    }
    const std::string_view name = child.name();
    const auto colon = name.find(':');
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
    localName = colon == std::string_view::npos ? name : name.substr(colon + 1);
    // Most children declare nothing and share the parent's prefix, and so its namespace (attributes that
    // are not declarations change nothing).
    if (prefix == mPrefix && !declaresNamespaces(child)) {
        return mUri == uri;
    }
    std::string_view bound;
    // A declaration on the child itself overrides those in scope, so it is tried before lookup().
    if (ownBinding(child, prefix, bound)) {
        return bound == uri;
    }
    // The child declares nothing for this prefix, so the bindings around it decide.
    return lookup(prefix) == uri;
}

} // namespace engine
