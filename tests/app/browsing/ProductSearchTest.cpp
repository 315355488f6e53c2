// The search's matching rule, as a table of queries and names.

#include "app/browsing/ProductSearch.h"

#include <gtest/gtest.h>
#include <string>

using app::ProductSearch;

namespace {

struct Case {
    const char* query;
    const char* name;
    bool matches;
};

bool match(const std::string& query, const std::string& name) {
    return ProductSearch::matches(ProductSearch::fold(name), ProductSearch::terms(query));
}

} // namespace

TEST(ProductSearch, MatchesNamesAsUsersTypeThem) {
    const Case cases[] = {
        // Every term, anywhere, in any order, in any letter case.
        {"band KU", "SeaTrack 125 Ku-Band", true},
        {"ku band", "SeaTrack 125 Ku-Band", true},
        {"band ka", "SeaTrack 125 Ku-Band", false},
        {"seatrack", "SeaTrack 60", true},
        {"SEATRACK 60", "SeaTrack 60", true},
        {"60 seatrack", "SeaTrack 60", true},
        {"seatrack 70", "SeaTrack 60", false},
        // Extra spaces, tabs and blanks of other kinds separate terms like one space.
        {"  seatrack    60  ", "SeaTrack 60", true},
        {"seatrack\t60", "SeaTrack 60", true},
        {"seatrack\xC2\xA0"
         "60",
         "SeaTrack 60", true}, // no-break space
        // A hyphen, a dash or a slash where the name has one, or none where it has one.
        {"ku-ka", "SeaTrack 125 Ku-Ka", true},
        {"kuka", "SeaTrack 125 Ku-Ka", true},
        {"ku ka", "SeaTrack 125 Ku-Ka", true},
        {"ku/ka", "SeaTrack 125 Ku-Ka", true},
        {"ku\xE2\x80\x93ka", "SeaTrack 125 Ku-Ka", true}, // en dash
        {"bdu2", "Below Deck Unit BDU-2", true},
        {"bdu-2", "Below Deck Unit BDU2", true},
        {"seatrack125", "SeaTrack 125 Ku-Ka", true},
        {"fleet-link", "FleetLink L200", true},
        // A term runs across words only from the start of one: no surprises from the seams between them.
        {"deckunit", "Below Deck Unit BDU-2", true},
        {"ku", "Below Deck Unit BDU-2", false},
        {"ku", "SeaTrack 125 Ku-Ka", true},
        // Accents, either way round, and case folding beyond ASCII.
        {"tele", "T\xC3\xA9l\xC3\xA9 Marine 60", true},
        {"T\xC3\x89L\xC3\x89", "Tele Marine 60", true},
        {"strasse",
         "Stra\xC3\x9F"
         "e 45",
         true},
        {"\xEF\xBC\xAB\xEF\xBC\xB5", "SeaTrack 125 Ku-Ka", true}, // full-width KU
        // Right-to-left names and direction marks typed with them.
        {"\xD7\x90\xD7\xA0\xD7\x98\xD7\xA0\xD7\x94", "\xD7\x90\xD7\xA0\xD7\x98\xD7\xA0\xD7\x94 60", true},
        {"\xE2\x80\x8F\xD7\x90\xD7\xA0\xD7\x98\xD7\xA0\xD7\x94\xE2\x80\x8F",
         "\xD7\x90\xD7\xA0\xD7\x98\xD7\xA0\xD7\x94 60", true},
        // Emoji are matched as they are.
        {"\xF0\x9F\x93\xA1", "Dish \xF0\x9F\x93\xA1 60", true},
        {"\xF0\x9F\x93\xA1", "SeaTrack 60", false},
        // Nothing to look for: everything matches.
        {"", "SeaTrack 60", true},
        {"    ", "SeaTrack 60", true},
        {"\x01\x02\x7F", "SeaTrack 60", true},
        // A name without letters matches every query.
        {"anything", "", true},
        // Control characters separate terms; they never become part of one.
        {"sea\x01track", "SeaTrack 60", true},
        {"sea\ntrack 9", "SeaTrack 60", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(match(c.query, c.name), c.matches)
            << "query \"" << c.query << "\", name \"" << c.name << "\"";
    }
}

TEST(ProductSearch, TermsAreFoldedOnceEachLongestFirst) {
    EXPECT_EQ(ProductSearch::terms("ku  KA ku seatrack"), (std::vector<std::string>{"seatrack", "ka", "ku"}));
    EXPECT_TRUE(ProductSearch::terms(" \t ").empty());
    ProductSearch::Folded f = ProductSearch::fold("SeaTrack 125 Ku-Ka");
    EXPECT_EQ(f.key, "seatrack125kuka");
    EXPECT_EQ(f.wordStarts, (std::vector<std::size_t>{0, 8, 11}));
}

TEST(ProductSearch, LongAndMalformedInputIsHandled) {
    // Ten thousand characters of one term, and as many short terms: no crash, the plain answers.
    std::string long1(10000, 'a');
    EXPECT_FALSE(match(long1, "SeaTrack 60"));
    std::string many;
    for (int i = 0; i < 5000; ++i) {
        many += "s ";
    }
    EXPECT_TRUE(match(many, "SeaTrack 60"));
    EXPECT_EQ(ProductSearch::terms(many).size(), 1u);
    // Broken UTF-8 does not match a plain name, and does not break the search.
    EXPECT_FALSE(match("\xC3\x28\xFF", "SeaTrack 60"));
    EXPECT_TRUE(match("\xC3\x28 sea", "\xC3\x28 SeaTrack"));
}
