/*
 * Reads XML from memory or from a file into a pugixml tree, refuses what breaks the size or depth
 * limits, and answers namespace questions about its nodes. Both ways in compare the size first,
 * before parsing, and then hand the tree and the parse result to checked(), so the same rules on
 * roots and depth hold for each. The name lookups are static and work on the tree alone, walking
 * from a node up through its ancestors.
 */
#include "engine/store/XmlDocument.h"

#include "engine/store/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// pugixml's own traversal is a loop, not a recursion, so a hostile document can exhaust no stack while it
// is measured.
class DepthCheck : public pugi::xml_tree_walker {
public:
    explicit DepthCheck(int limit) : mLimit(limit) {}
    // Returning false ends the traversal, so mTooDeep keeps the verdict of the last node visited.
    // With a limit of 64, an element at depth() 63 is level 64 and passes; one at depth() 64 stops
    // the walk. Text and comments below the last allowed element do not count.
    bool for_each(pugi::xml_node& node) override {
        // The walker counts the root element as depth 0; the limit counts it as level 1. The depth is asked
        // first: it is the walker's own, the type a call into the library for every node.
        mTooDeep = depth() + 1 > mLimit && node.type() == pugi::node_element;
        return !mTooDeep;
    }
    [[nodiscard]] bool tooDeep() const { return mTooDeep; }

private:
    int mLimit;
    bool mTooDeep = false;
};

bool deeperThan(pugi::xml_document& document, int limit) {
    DepthCheck check(limit);
    document.traverse(check);
    return check.tooDeep();
}

} // namespace

XmlDocument::XmlDocument() : mDoc(std::make_unique<pugi::xml_document>()) {}

Result<XmlDocument> XmlDocument::checked(XmlDocument doc, const pugi::xml_parse_result& parsed,
                                         const XmlLimits& limits) {
    if (!parsed) {
        return Result<XmlDocument>::failure(std::string("not well-formed XML: ") + parsed.description() +
                                            " at offset " + std::to_string(parsed.offset));
    }
    if (!doc.root()) {
        return Result<XmlDocument>::failure("the document has no root element");
    }
    // pugixml accepts several top-level elements and root() returns the first, so a second one can
    // only be among its later siblings. Comments and processing instructions after the root are
    // allowed.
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

Result<XmlDocument> XmlDocument::parse(std::string_view text, const XmlLimits& limits) {
    // A text of exactly maxBytes is still accepted.
    if (text.size() > limits.maxBytes) {
        return Result<XmlDocument>::failure("the document is larger than " + std::to_string(limits.maxBytes) +
                                            " bytes");
    }
    XmlDocument doc;
    // load_buffer parses a copy of its own, so the caller's text need not outlive this call.
    const pugi::xml_parse_result parsed =
        doc.mDoc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    return checked(std::move(doc), parsed, limits);
}

Result<XmlDocument> XmlDocument::load(const std::filesystem::path& path, const XmlLimits& limits) {
    // The file is read into a buffer that the document then owns and parses in place, as pugixml's own
    // load_file does: no copy of the text is made.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Result<XmlDocument>::failure("cannot open " + path.string());
    }
    struct stat info {};
    // Only a regular file has a size that can be relied on for the limit and the buffer below;
    // directories, pipes and devices are refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Result<XmlDocument>::failure("cannot read " + path.string());
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > limits.maxBytes) {
        ::close(fd);
        return Result<XmlDocument>::failure(path.string() + " is larger than " +
                                            std::to_string(limits.maxBytes) + " bytes");
    }
    // The buffer must come from pugixml's own allocator, because the document later frees it with
    // the matching function. An empty file still asks for one byte, since a null result for zero
    // bytes would look like a lack of memory.
    void* buffer = pugi::get_memory_allocation_function()(size > 0 ? size : 1);
    if (buffer == nullptr) {
        ::close(fd);
        return Result<XmlDocument>::failure("no memory to read " + path.string());
    }
    std::size_t got = 0;
    while (got < size) {
        // read() may deliver less than asked, so each call continues at got. A call interrupted by
        // a signal is repeated; an error or an early end of file leaves the loop with got below
        // size, which is reported as a failure.
        const ssize_t n = ::read(fd, static_cast<char*>(buffer) + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != size) {
        // The document has not taken the buffer yet, so it must be freed here.
        pugi::get_memory_deallocation_function()(buffer);
        return Result<XmlDocument>::failure("cannot read " + path.string());
    }
    XmlDocument doc;
    // From this call on the document owns the buffer, even when parsing fails; it must not be
    // freed here.
    const pugi::xml_parse_result parsed =
        doc.mDoc->load_buffer_inplace_own(buffer, size, pugi::parse_default, pugi::encoding_auto);
    return checked(std::move(doc), parsed, limits);
}

// The whole text is built in memory first, so the file is replaced only once serialization is
// done.
Status XmlDocument::saveAtomic(const std::filesystem::path& path) const {
    std::ostringstream out;
    mDoc->save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return fs::writeAtomic(path, out.str());
}

// "media:title" gives "title", and a name without a colon is returned whole. The view points into
// the document's own storage and must not outlive the node or a change of its name.
std::string_view XmlDocument::localName(pugi::xml_node node) {
    std::string_view name = node.name();
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string XmlDocument::namespaceUri(pugi::xml_node node) {
    std::string_view name = node.name();
    auto colon = name.find(':');
    // The declaration to look for: "media:title" needs "xmlns:media", while "title" needs plain
    // "xmlns".
    std::string attribute = colon == std::string_view::npos ? std::string("xmlns")
                                                            : "xmlns:" + std::string(name.substr(0, colon));
    // The nearest declaration wins, even one with an empty value. The walk ends at the document
    // node, which is not an element.
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        if (pugi::xml_attribute a = n.attribute(attribute.c_str())) {
            return a.value();
        }
    }
    return {};
}

bool XmlDocument::isElement(pugi::xml_node node, std::string_view uri, std::string_view localName) {
    // The name is compared first, as it costs far less than the walk through the ancestors.
    return node.type() == pugi::node_element && XmlDocument::localName(node) == localName &&
           namespaceUri(node) == uri;
}

} // namespace engine
