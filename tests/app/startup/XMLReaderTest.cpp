// Sections: the archive choice; URL parsing helpers; feed processing (records, archives, known records,
// deletions, unsafe names, namespaces, unreadable and oversized feeds); the feed request's outcomes.

#include "app/startup/XMLReader.h"

#include "app/content/DataHandler.h"
#include "tests/app/startup/StartupFixture.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

using namespace app;
using test::feed;
using test::FeedProduct;
using test::model;

namespace {

// Leaves the optional first field of Url empty; the ranking cases vary only the address text.
Url url(std::string text) {
    return Url{std::nullopt, std::move(text)};
}

// Each suffix is put behind the same base address, and the reader gets them in the listed order. A
// case in which no archive fits has chosen -1, version 0 and an empty format.
struct RankCase {
    const char* name;
    std::vector<const char*> suffixes;
    int chosen; // index into suffixes, -1 for none
    int version;
    const char* format;
};

// Test lists show the case's name, not its bytes.
void PrintTo(const RankCase& c, std::ostream* os) {
    *os << c.name;
}

// Has no application and no frame loop, since the ranking is a direct call on a list of addresses.
class ArchiveRanking : public ::testing::TestWithParam<RankCase> {};

TEST_P(ArchiveRanking, ChoosesTheArchiveThatFitsTheBuild) {
    const auto& c = GetParam();
    engine::HttpClient http;
    const AppSettings settings;
    XMLReader reader(http, settings);
    std::vector<Url> urls;
    for (const char* s : c.suffixes) {
        urls.push_back(url(std::string("https://cdn.test/files/Antenna") + s));
    }
    ModelInfo record;
    // Each case is ranked against the format "2018-4". The record starts empty, so whatever it
    // holds afterwards comes from this call.
    reader.UpdateAssetBundleData(record, urls, "2018-4", false);
    EXPECT_EQ(record.urlPath, c.chosen < 0 ? "" : urls[static_cast<std::size_t>(c.chosen)].text);
    EXPECT_EQ(record.version, c.version);
    // When nothing fits, the optional is expected to hold an empty string; an optional without a
    // value would not compare equal.
    EXPECT_EQ(record.engineVersion, std::optional<std::string>(c.format));
}

// The order of the addresses matters, because a later one competes with the choice so far.
// "_2018-2_v9" then "_2018-4_v1" ends at v1: the exact format displaces an older one whatever its
// version. Turned round, "_2018-4_v5" then "_2018-2_v9" ends at v9: once an exact match is held,
// the higher version wins. A newer format, 2019-1, displaces 2018-2 in spite of its lower version,
// while the older major 2017 is passed over even as the sole candidate.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveRanking,
    ::testing::Values(
        RankCase{"HigherVersionOfSameFormat", {"_2018-4_v2.glb", "_2018-4_v5.glb"}, 1, 5, "2018-4"},
        RankCase{"ExactFormatBeatsOlderFormat", {"_2018-2_v9.glb", "_2018-4_v1.glb"}, 1, 1, "2018-4"},
        RankCase{"AfterExactFormatHigherVersionWins", {"_2018-4_v5.glb", "_2018-2_v9.glb"}, 1, 9, "2018-2"},
        RankCase{"AfterExactFormatLowerVersionLoses", {"_2018-4_v5.glb", "_2018-2_v3.glb"}, 0, 5, "2018-4"},
        RankCase{"NewerFormatWins", {"_2018-2_v3.glb", "_2019-1_v1.glb"}, 1, 1, "2019-1"},
        RankCase{"OlderMajorIsNeverTaken", {"_2017-4_v7.glb"}, -1, 0, ""},
        RankCase{"SameFormatHigherVersion", {"_2018-2_v3.glb", "_2018-2_v4.glb"}, 1, 4, "2018-2"},
        RankCase{"SameFormatHigherVersionFirst", {"_2018-2_v4.glb", "_2018-2_v3.glb"}, 0, 4, "2018-2"},
        RankCase{"NoFormatOutsideTheEditor", {"-v3.glb"}, -1, 0, ""},
        // A negative version reads as none, like any malformed one: never a version of its own.
        RankCase{"NegativeVersionReadsAsNone", {"_2018-2_v-2.glb"}, 0, 0, "2018-2"},
        RankCase{"NegativeVersionLosesToAnyVersion", {"_2018-4_v-2.glb", "_2018-4_v1.glb"}, 1, 1, "2018-4"},
        RankCase{"OnlyArchiveUrlsCount", {"_2018-4_v9.png", "_2018-4_v2.glb"}, 1, 2, "2018-4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XMLReaderParsing, HelpersReadUrlPartsAndLogFailures) {
    // The text runs from the first opening mark to the last closing mark, here from the underscore
    // at index 1 to the one at index 8.
    EXPECT_EQ(XMLReader::GetStringValueBetweenChars("a_2018-4_v2.glb", "_", "_"), "2018-4");
    EXPECT_EQ(XMLReader::GetStringValueBetweenChars("a_v2.glb", "_", "_"), ""); // same position
    EXPECT_EQ(XMLReader::GetStringValueBetweenChars("a__b", "_", "_"), "");     // nothing between
    EXPECT_EQ(XMLReader::GetStringValueBetweenChars("abc", "_", "."), "");      // before missing
    // The text after "_v" starts at index 3 and the last dot is at index 9, which leaves "12.tar";
    // stopping at the first dot would give "12".
    EXPECT_EQ(XMLReader::GetStringValueBetweenChars("x_v12.tar.glb", "_v", "."), "12.tar");
    // Keeps the first two dotted parts and joins them with a hyphen, the form that archive names
    // use.
    EXPECT_EQ(XMLReader::GetEngineBuildVersion("2018.4.15f1"), "2018-4");
    EXPECT_EQ(XMLReader::GetEngineBuildVersion("1.4.2"), "1-4");

    engine::LogCapture log;
    EXPECT_EQ(XMLReader::GetAssetbundleLocalVersionFromURL("https://h/A_2018-4_v12.glb"), 12);
    // A version that cannot be read counts as 0, and the log line names the whole address.
    EXPECT_EQ(XMLReader::GetAssetbundleLocalVersionFromURL("https://h/A_2018-4_vX.glb"), 0);
    EXPECT_TRUE(log.contains("No local version available for https://h/A_2018-4_vX.glb. Error msg: "));
    EXPECT_EQ(XMLReader::GetAssetbundleLocalVersionFromURL("https://h/A_2018-4_v-2.glb"), 0);
    EXPECT_TRUE(log.contains("No local version available for https://h/A_2018-4_v-2.glb. Error msg: "));
    EXPECT_EQ(XMLReader::GetAssetbundleEngineVersionFromURL("2018-4"), (std::array<int, 2>{2018, 4}));
    // Without a hyphen neither number counts. With a hyphen and a bad second part, as in "2018-x"
    // below, the first number is kept.
    EXPECT_EQ(XMLReader::GetAssetbundleEngineVersionFromURL("2018"), (std::array<int, 2>{0, 0}));
    EXPECT_TRUE(log.contains("String conversion error: input is not in correct format 2018"));
    EXPECT_EQ(XMLReader::GetAssetbundleEngineVersionFromURL("2018-x"), (std::array<int, 2>{2018, 0}));
    EXPECT_TRUE(log.contains("String conversion error: not able to get int from 2018-x. Error msg: "));
}

// Feed processing against real record files.
class FeedProcessing : public test::StartupFixture {
protected:
    FeedProcessing() {
        data = engine::Node::create("DataHandler")->addComponent<DataHandler>();
        // No frame runs before a test calls sync, so the handler is initialised by hand.
        data->Initialize();
        data->savePictureData = false;
    }

    // Stores the feed text as the server's answer and processes it; returns whether it was taken.
    bool sync(const std::string& xml) {
        // Results belong to one sync, so a test can call this several times. The log is not
        // cleared and covers all of them.
        completed.clear();
        errors = 0;
        return reader.SaveXMLFile(
            xml, [this](bool clean) { completed.push_back(clean); },
            [this](EventType, EventStatus, bool) { ++errors; });
    }

    std::optional<ModelInfo> record(const std::string& sku) {
        // Reads the file and not the handler's list, so a test sees what was really stored. A
        // missing file and one that cannot be decoded both give nothing.
        auto bytes = engine::fs::readAll(DataHandler::recordPath(sku));
        if (!bytes) {
            return std::nullopt;
        }
        auto r = ModelInfo::deserialize(*bytes);
        return r ? std::optional<ModelInfo>(*r) : std::nullopt;
    }

    DataHandler* data = nullptr;
    // Follows the fixture's own settings object: a limit that a test sets after this point still
    // counts, which the size test relies on.
    XMLReader reader{http, settings};
    std::vector<bool> completed;
    int errors = 0;
};

// On Windows the choice is between v2 and v3; v9 and v7 are higher but stand in the entries of
// other platforms. The picture comes from the iOS entry all the same, together with its
// LastModified.
TEST_F(FeedProcessing, CreatesRecordsFromTheEntriesOfThisPlatform) {
    std::string windows =
        model("Windows", {"https://cdn.test/Dome_1-4_v2.glb", "https://cdn.test/Dome_1-4_v3.glb"});
    std::string ios = model("iOS", {"https://cdn.test/Dome_1-4_v9.glb",
                                    "<Url LastModified=\"2026-01-01\">https://cdn.test/dome.png</Url>"});
    std::string android = model("Android", {"https://cdn.test/Dome_1-4_v7.glb"});
    ASSERT_TRUE(sync(feed({{"SKU-1", "Dome A/B", ios + windows + android, "Two axes"}})));
    EXPECT_EQ(completed, std::vector<bool>{true});
    auto r = record("SKU-1");
    ASSERT_TRUE(r);
    // The slash becomes a hyphen, because picture files are named after the product.
    EXPECT_EQ(r->assetName, "Dome A-B");
    EXPECT_EQ(r->description, "Two axes");
    EXPECT_EQ(r->picturePath, "https://cdn.test/dome.png");
    EXPECT_EQ(r->pictureLastModified, "2026-01-01");
    EXPECT_EQ(r->urlPath, "https://cdn.test/Dome_1-4_v3.glb");
    EXPECT_EQ(r->version, 3);
    EXPECT_EQ(r->engineVersion, "1-4");
    EXPECT_TRUE(exists("xmldata.xml"));
}

TEST_F(FeedProcessing, ArchivesComeFromTheEntryNamedLikeThisPlatform) {
    struct Case {
        OS os;
        const char* archive;
    };
    const Case cases[] = {{OS::iOS, "https://cdn.test/I_1-4_v1.glb"},
                          {OS::Android, "https://cdn.test/A_1-4_v1.glb"},
                          {OS::Windows, "https://cdn.test/W_1-4_v1.glb"}};
    // The lower-case entry has the highest version, so it would win on Windows if the case of
    // names were ignored.
    const std::string models =
        model("iOS", {"https://cdn.test/I_1-4_v1.glb", "https://cdn.test/p.png"}) +
        model("Android", {"https://cdn.test/A_1-4_v1.glb"}) +
        model("Windows", {"https://cdn.test/W_1-4_v1.glb"}) +
        model("windows", {"https://cdn.test/X_1-4_v9.glb"}); // names are case-sensitive
    for (const auto& c : cases) {
        DeviceInfo::Os = c.os;
        // Makes the product new for each platform, so nothing carried over from the previous case
        // can decide the result.
        std::filesystem::remove(DataHandler::recordPath("P"));
        ASSERT_TRUE(sync(feed({{"P", "P", models}})));
        EXPECT_EQ(record("P")->urlPath, c.archive) << toString(c.os);
        EXPECT_EQ(record("P")->picturePath, "https://cdn.test/p.png") << toString(c.os);
    }
}

// CHANGED goes from LastModified 1 to 2 and loses its pictures. SAME stays at 1 and keeps them.
// NEVER was stored without a LastModified and keeps them too, although the feed now gives 5.
TEST_F(FeedProcessing, KnownRecordKeepsItsNamesAndLosesOutdatedPictures) {
    auto picture = [](const char* lastModified) {
        return model(
            "iOS", {std::string("<Url LastModified=\"") + lastModified + "\">https://cdn.test/p.png</Url>"});
    };
    ASSERT_TRUE(sync(feed({{"CHANGED", "Old name", picture("1")},
                           {"SAME", "Same", picture("1")},
                           {"NEVER", "Never", model("iOS", {"https://cdn.test/n.png"})}})));
    ModelInfo sized = *record("SAME");
    // The feed says nothing of the size, so it is put into the record here to see whether the next
    // sync leaves it.
    data->UpdateModelData(sized, 1234, false);
    for (const char* name : {"Old name", "Same", "Never"}) {
        writeFile(std::string("pictures512x512/") + name + ".png", "png");
        writeFile(std::string("pictures/") + name + ".png", "png");
    }
    ASSERT_TRUE(sync(feed({{"CHANGED", "New name", picture("2"), "new text"},
                           {"SAME", "Same", picture("1")},
                           {"NEVER", "Never", picture("5")}})));
    // The stored name still leads to the files on disk, so a renamed product keeps it. The new
    // description is not taken over either.
    EXPECT_EQ(record("CHANGED")->assetName, "Old name");
    EXPECT_EQ(record("CHANGED")->description, "");
    EXPECT_EQ(record("CHANGED")->pictureLastModified, "2");
    EXPECT_FALSE(exists("pictures512x512/Old name.png"));
    EXPECT_FALSE(exists("pictures/Old name.png"));
    EXPECT_TRUE(exists("pictures/Same.png"));
    EXPECT_TRUE(exists("pictures/Never.png")); // no stored LastModified to compare with
    EXPECT_EQ(record("SAME")->size, 1234);     // the archive size survives a sync
}

// A sync that changes nothing writes nothing: an unchanged record keeps its file, a changed one is replaced.
TEST_F(FeedProcessing, OnlyChangedRecordsAreWrittenAgain) {
    auto archive = [](int version) {
        return model("Windows", {"https://cdn.test/Dome_1-4_v" + std::to_string(version) + ".glb"});
    };
    ASSERT_TRUE(sync(feed({{"A", "A", archive(2)}, {"B", "B", archive(2)}})));
    // A file that is replaced by a new one gets another inode number, while an untouched file
    // keeps its own. Unlike a time stamp, this also tells two writes apart that follow each other
    // closely.
    auto inode = [](const char* sku) {
        struct stat info {};
        return ::stat(DataHandler::recordPath(sku).c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto a = inode("A");
    const auto b = inode("B");
    // Only B has a new version; the entry for A is the same as before.
    ASSERT_TRUE(sync(feed({{"A", "A", archive(2)}, {"B", "B", archive(3)}})));
    EXPECT_EQ(inode("A"), a);
    EXPECT_NE(inode("B"), b);
    EXPECT_EQ(record("B")->version, 3);
}

// A sync fills one record after another: a new product after a known one starts from nothing of it.
TEST_F(FeedProcessing, NewProductAfterAKnownOneTakesNothingFromIt) {
    const std::string known = model("iOS", {"<Url LastModified=\"7\">https://cdn.test/k.png</Url>"}) +
                              model("Windows", {"https://cdn.test/K_1-4_v4.glb"});
    ASSERT_TRUE(sync(feed({{"KNOWN", "Known", known, "Known text"}})));
    // NEW has to come after KNOWN in the feed, and KNOWN must have a record already, or there
    // would be nothing to leak from one to the other.
    ASSERT_TRUE(sync(feed({{"KNOWN", "Known", known, "Known text"}, {"NEW", "New", ""}})));
    // Everything but the name and the SKU keeps its default, so a leaked picture, archive or
    // description would break the comparison.
    ModelInfo expected;
    expected.assetName = "New";
    expected.sku = "NEW";
    EXPECT_EQ(record("NEW"), expected);
    EXPECT_EQ(record("KNOWN")->urlPath, "https://cdn.test/K_1-4_v4.glb");
}

// Listed twice, a SKU is one record: its second entry finds the record its first entry made.
TEST_F(FeedProcessing, ASkuListedTwiceIsOneRecord) {
    // The second entry meets a known record: it may raise the version from 2 to 5, but the name
    // stays that of the first entry.
    ASSERT_TRUE(sync(feed({{"DUP", "First", model("Windows", {"https://cdn.test/D_1-4_v2.glb"})},
                           {"DUP", "Second", model("Windows", {"https://cdn.test/D_1-4_v5.glb"})}})));
    EXPECT_EQ(filesIn("modeldata"), std::vector<std::string>{"DUP.dat"});
    EXPECT_EQ(record("DUP")->assetName, "First");
    EXPECT_EQ(record("DUP")->version, 5);

    // Known before the sync, it is read ahead of the feed; the second entry still starts from what the first
    // wrote (its picture), not from the file as it was.
    ASSERT_TRUE(sync(feed({{"DUP", "First",
                            model("iOS", {"<Url LastModified=\"7\">https://cdn.test/d.png</Url>"}) +
                                model("Windows", {"https://cdn.test/D_1-4_v6.glb"})},
                           {"DUP", "Second", model("Windows", {"https://cdn.test/D_1-4_v7.glb"})}})));
    // Only the first entry of this feed gives a picture, so it is lost if the second entry starts
    // from the file as it was before the sync.
    EXPECT_EQ(record("DUP")->picturePath, "https://cdn.test/d.png");
    EXPECT_EQ(record("DUP")->version, 7);
}

// Feed texts are not checked to be UTF-8; a name that is not still becomes a readable record.
TEST_F(FeedProcessing, NamesThatAreNotUtf8StillMakeRecords) {
    ASSERT_TRUE(sync(feed({{"U1", "Bad \xff name", ""}, {"U2", "Good", ""}})));
    ASSERT_TRUE(record("U1"));
    // The invalid byte is replaced by U+FFFD, which is ef bf bd in UTF-8; the rest of the name is
    // kept.
    EXPECT_EQ(record("U1")->assetName, "Bad \xef\xbf\xbd name");
    EXPECT_EQ(record("U2")->assetName, "Good");
}

TEST_F(FeedProcessing, RecordsOfProductsThatLeftTheFeedAreDeleted) {
    ASSERT_TRUE(sync(feed({{"A", "A", ""}, {"B", "B", ""}})));
    writeFile("pictures/B.png", "png");
    // B is missing from this feed, and that alone marks its record for deletion.
    ASSERT_TRUE(sync(feed({{"A", "A", ""}})));
    EXPECT_EQ(filesIn("modeldata"), std::vector<std::string>{"A.dat"});
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "Model (sku): B no longer exist on server. Local data deleted"));
    EXPECT_TRUE(exists("pictures/B.png")); // pictures stay
    // A valid feed without products is still a feed: it is accepted and empties the record folder.
    ASSERT_TRUE(sync(feed({})));
    EXPECT_TRUE(filesIn("modeldata").empty());
}

// A record's SKU is its file name without the extension, even when the SKU itself holds ".dat".
TEST_F(FeedProcessing, RecordsOfProductsStillInTheFeedStay) {
    ASSERT_TRUE(sync(feed({{"X.dat7", "X", ""}})));
    // The first sync writes the record, and the second has to match its file name to the feed.
    // Cutting "X.dat7.dat" at the first ".dat" would give "X", which the feed does not list.
    ASSERT_TRUE(sync(feed({{"X.dat7", "X", ""}})));
    EXPECT_EQ(filesIn("modeldata"), std::vector<std::string>{"X.dat7.dat"});
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "no longer exist on server"));
}

// A SKU with spaces around it names its record as it is: the record must survive the sync that wrote it.
TEST_F(FeedProcessing, ASkuWithSpacesAroundItKeepsItsRecord) {
    ASSERT_TRUE(sync(feed({{" SP ", "Spaced", ""}, {"PLAIN", "Plain", ""}})));
    // The second sync compares file names with SKUs; with the spaces trimmed on one side, " SP "
    // would seem to have left the feed.
    ASSERT_TRUE(sync(feed({{" SP ", "Spaced", ""}, {"PLAIN", "Plain", ""}})));
    EXPECT_EQ(filesIn("modeldata").size(), 2u);
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "no longer exist on server"));
}

TEST_F(FeedProcessing, NamesThatAreNotPlainFileNamesNeverBecomePaths) {
    struct Case {
        std::string sku;
        std::string name;
    };
    // The first seven have a SKU that cannot be a file name, the four with an OK SKU have a name
    // that cannot. A slash in a name is not among them, since it is turned into a hyphen.
    const Case unsafe[] = {{"", "Empty sku"},
                           {".", "Dot"},
                           {"..", "Dots"},
                           {"../evil", "Up"},
                           {"a\\b", "Back"},
                           {"tab\tsku", "Control"},
                           {std::string(201, 's'), "Long"},
                           {"OK1", ".."},
                           {"OK2", "back\\slash"},
                           {"OK3", ""},
                           {"OK4", "bell\x07"}};
    std::vector<FeedProduct> products;
    for (const auto& c : unsafe) {
        products.push_back({c.sku, c.name, model("iOS", {"https://cdn.test/p.png"})});
    }
    // Comes last, so it also shows that a skipped product does not end the processing of the feed.
    products.push_back({"GOOD", "Good", ""});
    ASSERT_TRUE(sync(feed(products)));
    EXPECT_EQ(filesIn("modeldata"), std::vector<std::string>{"GOOD.dat"});
    EXPECT_TRUE(filesIn("").size() <= 6U) << "nothing outside the known folders";
    EXPECT_FALSE(std::filesystem::exists(dataDir.parent_path() / "evil.dat"));
    int warnings = 0;
    for (const auto& line : log.lines()) {
        warnings +=
            line.level == engine::LogLevel::Warning && line.text.rfind("Product skipped", 0) == 0 ? 1 : 0;
    }
    // Each of the eleven products is skipped with exactly one warning, whichever of its two texts
    // is at fault.
    EXPECT_EQ(warnings, static_cast<int>(std::size(unsafe)));
}

TEST_F(FeedProcessing, OnlyElementsOfTheCatalogueNamespaceCount) {
    // P1 has the catalogue's namespace through its prefix and P2 that of another prefix. P3 has
    // none, because the document declares no default namespace.
    const std::string prefixed =
        std::string("<c:Catalog xmlns:c=\"") + NS +
        "\" xmlns:o=\"urn:other\"><c:Products>"
        "<c:Product><c:Sku>P1</c:Sku><c:Name>Prefixed</c:Name><c:Models/></c:Product>"
        "<o:Product><o:Sku>P2</o:Sku><o:Name>Foreign</o:Name></o:Product>"
        "<Product><Sku>P3</Sku><Name>No namespace</Name></Product>"
        "</c:Products></c:Catalog>";
    ASSERT_TRUE(sync(prefixed));
    EXPECT_EQ(filesIn("modeldata"), std::vector<std::string>{"P1.dat"});

    // The same namespace given as the default counts as well. P1 is not in this feed, so its
    // record goes and D1 is the only one left.
    ASSERT_TRUE(sync(feed({{"D1", "Default", ""}})));
    EXPECT_EQ(filesIn("modeldata"), std::vector<std::string>{"D1.dat"});
}

TEST_F(FeedProcessing, BodiesThatAreNotAFeedLeaveTheStoredFeedAlone) {
    ASSERT_TRUE(sync(feed({{"KEEP", "Keep", ""}})));
    auto stored = engine::fs::readAll(dataDir / "xmldata.xml");
    ASSERT_TRUE(stored);
    // Well-formed and with the right root and namespace, so neither of these can be the reason why
    // this body is refused.
    std::string deep = "<Catalog xmlns=\"" + std::string(NS) + "\">";
    for (int i = 0; i < 100; ++i) {
        deep += "<x>";
    }
    for (int i = 0; i < 100; ++i) {
        deep += "</x>";
    }
    deep += "</Catalog>";
    const std::string bodies[] = {
        "<html><body>Service Unavailable</body></html>",
        "<Catalog><Products/></Catalog>", // no namespace
        feed({}, "urn:another-catalogue"),
        "<Catalog xmlns=\"" + std::string(NS) + "\"><Products>", // cut short
        deep,
        "",
    };
    // Each body has to give exactly one error and no completion, and the stored feed must stay the
    // same byte for byte.
    for (const auto& body : bodies) {
        EXPECT_FALSE(sync(body)) << body;
        EXPECT_EQ(errors, 1) << body;
        EXPECT_TRUE(completed.empty());
        EXPECT_EQ(*engine::fs::readAll(dataDir / "xmldata.xml"), *stored) << body;
    }
    // A refused body must not be taken for a feed without products, which would delete this
    // record.
    EXPECT_EQ(filesIn("modeldata"), std::vector<std::string>{"KEEP.dat"});
}

TEST_F(FeedProcessing, FeedOverTheSizeLimitIsRefused) {
    // A product built below takes about 110 bytes, so forty of them come to more than 4400, well
    // over this limit.
    settings.maxFeedBytes = 2000;
    std::vector<FeedProduct> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back({"S" + std::to_string(i), "N", ""});
    }
    EXPECT_FALSE(sync(feed(many)));
    EXPECT_FALSE(exists("xmldata.xml"));
    EXPECT_TRUE(filesIn("modeldata").empty());
}

TEST_F(FeedProcessing, StoredFeedThatCannotBeReadReportsAnXmlError) {
    std::vector<std::pair<EventType, bool>> seen;
    auto onError = [&](EventType t, EventStatus, bool ok) { seen.emplace_back(t, ok); };
    // An empty text, a missing file and an unreadable file have to end the same way: one XML error
    // each and no completion.
    reader.GetDataFromXMLFile(
        "", false, [](bool) { FAIL(); }, onError);
    reader.FetchData([](bool) { FAIL(); }, onError); // no stored feed yet
    writeFile("xmldata.xml", "garbage");
    reader.FetchData([](bool) { FAIL(); }, onError);
    EXPECT_EQ(seen, (std::vector<std::pair<EventType, bool>>(3, {EventType::XML, false})));
    ASSERT_TRUE(sync(feed({{"L", "Local", ""}})));
    // Starts as true, so reading false afterwards proves both that the callback ran and what it
    // passed.
    bool clean = true;
    reader.FetchData([&](bool c) { clean = c; }, onError);
    EXPECT_FALSE(clean);
}

// The request itself, against the scripted server.
class RequestOwner : public engine::Behaviour<RequestOwner> {};

class FeedRequest : public FeedProcessing {
protected:
    // Runs one feed request to its end. The routine needs a component to run on, so each call
    // creates an owner of its own. The server update is the call that sets done, so anything that
    // comes before it is already in the list.
    void request() {
        auto* owner = engine::Node::create("Owner")->addComponent<RequestOwner>();
        done = false;
        owner->startRoutine(reader.ServerRequest(
            [this](EventType t, EventStatus s, bool ok, const std::string& m) {
                // The tags keep the three callbacks apart and their order visible. The fixture's
                // listener writes to the same list without a tag, so an event raised through
                // EventManager would change the count.
                events.push_back("update:" + test::eventText(t, s, ok, m));
                done = true;
            },
            [this](bool clean) { events.push_back(std::string("completed:") + (clean ? "true" : "false")); },
            [this](EventType t, EventStatus s, bool ok) {
                events.push_back("error:" + test::eventText(t, s, ok, ""));
            }));
        ASSERT_TRUE(runUntil([this] { return done; }));
    }
    bool done = false;
};

TEST_F(FeedRequest, OutcomesBecomeOneServerEvent) {
    struct Case {
        const char* name;
        test::TestReply reply;
        float timeout;
        std::vector<std::string> events;
        const char* warning;
        bool stored;
    };
    auto reply = [](int status, const char* reason, std::string body) {
        test::TestReply r;
        r.status = status;
        r.reason = reason;
        r.body = std::move(body);
        return r;
    };
    test::TestReply slow = reply(200, "OK", feed({}));
    // Ten times the 0.3 s that its case allows, so the time limit is sure to pass first.
    slow.delaySeconds = 3.0;
    test::TestReply cut = reply(200, "OK", feed({{"X", "X", ""}}));
    cut.dropMidBody = true;
    // The events are given as beginnings, not as whole texts. The body decides more than the
    // status does: a 503 with a feed is stored and reported as a success, while a 503 with an
    // error page gives an XML error and then a failed server event.
    const Case cases[] = {
        {"ok",
         reply(200, "OK", feed({{"A", "A", ""}})),
         30,
         {"completed:true", "update:Server/Response/true/OK"},
         "",
         true},
        {"error status with a feed is still stored",
         reply(503, "Busy Now", feed({{"A", "A", ""}})),
         30,
         {"completed:true", "update:Server/Response/true/Busy Now"},
         "",
         true},
        {"error page",
         reply(503, "Busy Now", "<html/>"),
         30,
         {"error:XML/Response/false/", "update:Server/Response/false/Busy Now"},
         "",
         false},
        {"timeout", slow, 0.3f, {"update:Server/Response/false/"}, "Server not responding.", false},
        // The answer's status text, then why it was cut short.
        {"transport error", cut, 30, {"update:Server/Response/false/OK - "}, "Server Error: OK - ", false},
    };
    for (const auto& c : cases) {
        // Removed before each case, so the file can be there at the end only if this very request
        // stored it.
        std::filesystem::remove(dataDir / "xmldata.xml");
        server.route("/api/satcom/products/v1", c.reply);
        reader.serverTimeOut = c.timeout;
        events.clear();
        log.clear();
        request();
        // Has to stop the test on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(events.size(), c.events.size()) << c.name;
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Compares just the beginning, since the text of a transport error after "OK - " is
            // not fixed here.
            EXPECT_EQ(events[i].rfind(c.events[i], 0), 0U) << c.name << ": " << events[i];
        }
        if (*c.warning != '\0') {
            EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning)) << c.name;
        }
        EXPECT_EQ(exists("xmldata.xml"), c.stored) << c.name;
        EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Get XML in SERVER REQUEST")) << c.name;
    }
    auto sent = server.requests();
    ASSERT_FALSE(sent.empty());
    // The target keeps the query of the configured URL, although the route was registered without
    // it.
    EXPECT_EQ(sent.back().target, "/api/satcom/products/v1?scope=onlyProductsWithModels");
    EXPECT_EQ(sent.back().header("Cache-Control"), "no-cache");
}

// A request that fails before any answer says why, in the warning and in the event: never an empty
// "Server Error: " nor the status text of a redirect that was refused.
TEST_F(FeedRequest, FailuresCarryTheirReason) {
    test::TestReply down;
    down.status = 302;
    down.reason = "Found";
    down.headers = {{"Location", "http://192.0.2.1/feed"}};
    struct Case {
        const char* name;
        std::string feedUrl;
        bool trustServer;
        bool allowLocalHttp;
        const char* reason;
    };
    // Each case fails for one reason of its own: the certificate, the scheme of the feed URL, or
    // the scheme a redirect leads to. The reason is a piece of text that both the event and the
    // warning must contain.
    const Case cases[] = {
        {"untrusted certificate", settings.feedUrl, false, false, "certificate"},
        {"plain http", "http://192.0.2.1/feed", true, false, "plain http is refused"},
        {"redirect to http", server.url("/down"), true, false, "redirected to http://192.0.2.1/feed"},
    };
    server.route("/down", down);
    for (const auto& c : cases) {
        // Changes a copy, so the fixture's settings stay as they were and can be applied again at
        // the end.
        AppSettings changed = settings;
        changed.feedUrl = c.feedUrl;
        changed.caFile = c.trustServer ? settings.caFile : "";
        changed.allowLocalHttp = c.allowLocalHttp;
        changed.apply(http);
        // A reader of its own for each case, because the fixture's reader was built with the
        // unchanged settings.
        XMLReader failing(http, changed);
        events.clear();
        log.clear();
        done = false;
        auto* owner = engine::Node::create("Owner")->addComponent<RequestOwner>();
        owner->startRoutine(failing.ServerRequest(
            [this](EventType t, EventStatus s, bool ok, const std::string& m) {
                events.push_back(test::eventText(t, s, ok, m));
                done = true;
            },
            [](bool) {}, [](EventType, EventStatus, bool) {}));
        ASSERT_TRUE(runUntil([this] { return done; })) << c.name;
        ASSERT_EQ(events.size(), 1U) << c.name;
        EXPECT_EQ(events[0].rfind("Server/Response/false/", 0), 0U) << c.name << ": " << events[0];
        EXPECT_NE(events[0].find(c.reason), std::string::npos) << c.name << ": " << events[0];
        // "Found" is the status text of the redirect. It would say nothing about why the request
        // was refused.
        EXPECT_EQ(events[0].find("Found"), std::string::npos) << c.name << ": " << events[0];
        // The prefix and the reason have to stand in the same warning, so the lines are searched
        // one by one.
        bool warned = false;
        for (const auto& line : log.lines()) {
            warned = warned ||
                     (line.level == engine::LogLevel::Warning && line.text.rfind("Server Error: ", 0) == 0 &&
                      line.text.find(c.reason) != std::string::npos);
        }
        EXPECT_TRUE(warned) << c.name;
    }
    // The client is shared with the fixture and still has the settings of the last case, so it
    // gets the original ones back.
    settings.apply(http);
}

} // namespace
