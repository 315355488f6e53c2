#include "app/browsing/ProductSearch.h"

#include <algorithm>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace app {

namespace {

// Dropped from names and terms alike: what people type or leave out between the parts of a name.
bool joiner(UChar32 c) {
    return u_charType(c) == U_DASH_PUNCTUATION || u_charType(c) == U_CONNECTOR_PUNCTUATION ||
           u_charType(c) == U_NON_SPACING_MARK || u_charType(c) == U_ENCLOSING_MARK ||
           u_charType(c) == U_FORMAT_CHAR || c == u'/' || c == u'\\' || c == 0x2212 /* minus sign */;
}

bool separator(UChar32 c) {
    return u_isUWhiteSpace(c) || u_iscntrl(c);
}

// Case folded in its compatibility form (which also drops default-ignorable characters), then decomposed
// so that accents stand apart from their letters and can be left out.
icu::UnicodeString normalise(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const icu::Normalizer2* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
    const icu::Normalizer2* decomposing = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        return s.foldCase();
    }
    icu::UnicodeString folded = folding->normalize(s, status);
    icu::UnicodeString decomposed = decomposing->normalize(folded, status);
    return U_SUCCESS(status) ? decomposed : s.foldCase();
}

// The folded words of text: split at separators when split is set, else one word without them.
std::vector<std::string> words(std::string_view text, bool split) {
    icu::UnicodeString s = normalise(text);
    std::vector<std::string> out;
    icu::UnicodeString word;
    auto flush = [&] {
        if (!word.isEmpty()) {
            std::string utf8;
            word.toUTF8String(utf8);
            out.push_back(std::move(utf8));
            word.remove();
        }
    };
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
        UChar32 c = s.char32At(i);
        if (separator(c)) {
            if (split) {
                flush();
            }
            continue;
        }
        if (!joiner(c)) {
            word.append(c);
        }
    }
    flush();
    return out;
}

} // namespace

ProductSearch::Folded ProductSearch::fold(std::string_view name) {
    Folded f;
    for (std::string& word : words(name, true)) {
        f.wordStarts.push_back(f.key.size());
        f.key += word;
    }
    return f;
}

std::vector<std::string> ProductSearch::terms(std::string_view query) {
    std::vector<std::string> t = words(query, true);
    std::sort(t.begin(), t.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    t.erase(std::unique(t.begin(), t.end()), t.end());
    return t;
}

namespace {

// term at one of its places in the key: inside one word, or from a word's start on.
bool found(const ProductSearch::Folded& name, const std::string& term) {
    const std::string& key = name.key;
    for (std::size_t at = key.find(term); at != std::string::npos; at = key.find(term, at + 1)) {
        auto next = std::upper_bound(name.wordStarts.begin(), name.wordStarts.end(), at);
        bool wordStart = next != name.wordStarts.begin() && *(next - 1) == at;
        std::size_t wordEnd = next != name.wordStarts.end() ? *next : key.size();
        if (wordStart || at + term.size() <= wordEnd) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ProductSearch::matches(const Folded& name, const std::vector<std::string>& terms) {
    if (name.key.empty()) {
        return true;
    }
    return std::all_of(terms.begin(), terms.end(), [&name](const std::string& term) {
        return term.size() <= name.key.size() && found(name, term);
    });
}

} // namespace app
