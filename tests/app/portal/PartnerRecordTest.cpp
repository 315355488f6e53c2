// What the portal sends is checked before it is used or stored; "login.dat" reads back what was written.

#include "app/portal/LoginFile.h"
#include "app/portal/PartnerRecordCheck.h"
#include "engine/assets/ImageCodec.h"

#include <gtest/gtest.h>

using app::LoginFile;
using app::PartnerRecordCheck;

namespace {

TEST(PartnerRecordCheck, ReadsTheMembersByNameAndIgnoresOthers) {
    auto record = PartnerRecordCheck::read(
        R"({"name": "Fjordview Yachting", "primaryColor": "1E7F4F", "extra": {"deep": [1, 2]}, "textColor": null})");
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->name, "Fjordview Yachting");
    EXPECT_EQ(record->primaryColor, "1E7F4F");
    EXPECT_TRUE(record->logo.empty()) << "missing members stay absent";
    EXPECT_TRUE(record->textColor.empty());
    EXPECT_FALSE(record->apiResponse.success) << "the outcome is the caller's";
}

TEST(PartnerRecordCheck, RefusesWhatIsNotAPartnerRecord) {
    struct Case {
        std::string body;
        std::string why;
    };
    const Case cases[] = {
        {"", "the answer was empty"},
        {std::string(PartnerRecordCheck::MAX_RECORD_BYTES + 1, ' '),
         "the answer is larger than a partner record can be"},
        {"{\"name\": ", "the answer is not JSON"},
        {"[\"name\"]", "the answer is not a JSON object"},
        {R"({"name": 42})", "\"name\" is not a text"},
        {R"({"name": "Line\nbreak"})", "\"name\" holds control characters"},
        {R"({"name": ")" + std::string(201, 'x') + "\"}", "the partner name is too long"},
        {R"({"primaryColor": "#0AE"})", "a colour is not of the form #RRGGBB"},
        {R"({"secondaryColor": "#GGGGGG"})", "a colour is not of the form #RRGGBB"},
        {R"({"logo": "logos/x.png"})", "the logo is not a path on the portal"},
        {R"({"logo": "//evil.example/x.png"})", "the logo is not a path on the portal"},
        {R"({"logo": "/logos/x y.png"})", "the logo is not a path on the portal"},
        {R"({"logo": "/\\evil.example/x.png"})", "the logo is not a path on the portal"},
    };
    for (const Case& c : cases) {
        auto record = PartnerRecordCheck::read(c.body);
        ASSERT_FALSE(record) << c.body.substr(0, 60);
        EXPECT_EQ(record.error(), c.why) << c.body.substr(0, 60);
    }
    // Names are limited in characters, not bytes.
    std::string longName;
    for (int i = 0; i < 200; ++i) {
        longName += "\xC3\xB8";
    }
    EXPECT_TRUE(PartnerRecordCheck::read(R"({"name": ")" + longName + "\"}"));
}

TEST(PartnerRecordCheck, TheLogoAddressStaysOnThePortal) {
    EXPECT_EQ(PartnerRecordCheck::logoAddress("https://portal.example:8443/", "/logos/a.png").value(),
              "https://portal.example:8443/logos/a.png");
    EXPECT_EQ(PartnerRecordCheck::logoAddress("https://portal.example/partners", "/logos/a.png").value(),
              "https://portal.example/partners/logos/a.png");
    for (const char* logo : {"@evil.example/a.png", "//evil.example/a.png", "", ".evil.example/a.png"}) {
        EXPECT_FALSE(PartnerRecordCheck::logoAddress("https://portal.example", logo)) << logo;
    }
}

TEST(PartnerRecordCheck, TheLogoIsStoredAsAPngWithinItsLimits) {
    auto rgb = engine::ImageCodec::encodePng(engine::Image::filled(30, 10, 3, 200, 0, 0));
    auto png = PartnerRecordCheck::logoImage(*rgb);
    ASSERT_TRUE(png) << png.error();
    auto decoded = engine::ImageCodec::decode(std::string(png->begin(), png->end()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 30);
    EXPECT_EQ(decoded->channels, 4);

    EXPECT_EQ(PartnerRecordCheck::logoImage("<svg/>").error(), "the logo is not a PNG or JPEG image");
    EXPECT_EQ(PartnerRecordCheck::logoImage(std::string(PartnerRecordCheck::MAX_LOGO_BYTES + 1, 'x')).error(),
              "the logo is larger than 2 MB");
    auto tall = engine::ImageCodec::encodePng(engine::Image::filled(4, 2049, 4, 0, 0, 0));
    EXPECT_EQ(PartnerRecordCheck::logoImage(*tall).error(), "the logo is larger than 2048 pixels on a side");
}

TEST(LoginFile, ReadsBackWhatItWrote) {
    app::LoginObject record;
    record.apiResponse = {true, R"({"name": "Coral Bay Navigation"})"};
    record.name = "Coral Bay Navigation \xE2\x80\x94 \"Ships\"";
    record.logo = "/logos/coral-bay.png";
    record.primaryColor = "#F4B942";
    record.secondaryColor = "#2E4057";
    record.textColor = "#1D232A";
    record.rawLogo = {0x89, 'P', 'N', 'G', 0, 255, 7};
    std::string written = LoginFile::serialize(record);
    auto read = LoginFile::deserialize(written);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->apiResponse.success, true);
    EXPECT_EQ(read->apiResponse.message, record.apiResponse.message);
    EXPECT_EQ(read->name, record.name);
    EXPECT_EQ(read->logo, record.logo);
    EXPECT_EQ(read->primaryColor, record.primaryColor);
    EXPECT_EQ(read->secondaryColor, record.secondaryColor);
    EXPECT_EQ(read->textColor, record.textColor);
    EXPECT_EQ(read->rawLogo, record.rawLogo);
    EXPECT_EQ(LoginFile::serialize(*read), written);
}

TEST(LoginFile, RefusesWhatItDidNotWrite) {
    std::string good = LoginFile::serialize(app::LoginObject{});
    std::string otherVersion = good;
    otherVersion.replace(otherVersion.find("\"formatVersion\": 1"), 18, "\"formatVersion\": 2");
    std::string badLogo = good;
    badLogo.replace(badLogo.find("\"rawLogo\": \"\""), 13, "\"rawLogo\": \"!!!\"");
    for (const std::string& bytes :
         {std::string("garbage"), std::string(R"({"format": "showcase.modelinfo"})"), otherVersion, badLogo,
          good.substr(0, good.size() / 2)}) {
        auto read = LoginFile::deserialize(bytes);
        EXPECT_FALSE(read) << bytes;
        EXPECT_FALSE(read.ok() || read.error().empty());
    }
}

} // namespace
