#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// Which product names match what a user typed into the search box. A name matches when every term of the
// query occurs in it. Both sides are compared as users type names, not as they are spelled in the feed:
//   - letter case does not count, Unicode case folding included ("STRASSE" finds "Straße");
//   - accents and other combining marks do not count, either way round ("tele" finds "Télé");
//   - compatibility forms count as their plain letters (full-width "ＫＵ", the "ﬁ" ligature);
//   - joiners do not count: hyphens and dashes of any kind, slashes, underscores and invisible formatting
//     (soft hyphens, direction marks, zero-width joiners) are left out of both, so "kuka", "ku-ka" and
//     "ku/ka" all find "Ku-Ka";
//   - the query's terms are separated by any run of white space or control characters. A term is found
//     inside a word of the name, or running on from the start of a word into the next ones, so that
//     "seatrack125" finds "SeaTrack 125" as "seatrack 125" does, while "ku" does not find "Deck Unit".
// Terms are substrings, in any order; results keep the order of the records (no ranking).
class ProductSearch {
public:
    // A name in the form it is compared in: its words run together, and where each begins.
    struct Folded {
        std::string key;
        std::vector<std::size_t> wordStarts;
    };
    [[nodiscard]] static Folded fold(std::string_view name);
    // The query's terms in that form, each once, the longest first (they rule most names out soonest).
    // No terms: the query is empty or blank, and everything matches.
    [[nodiscard]] static std::vector<std::string> terms(std::string_view query);
    // Whether a folded name holds every term. A name that folds to nothing matches everything.
    [[nodiscard]] static bool matches(const Folded& name, const std::vector<std::string>& terms);
};

} // namespace app
