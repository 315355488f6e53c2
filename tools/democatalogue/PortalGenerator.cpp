#include "tools/democatalogue/PortalGenerator.h"

#include "tools/democatalogue/DocxWriter.h"
#include "tools/democatalogue/FileWriter.h"
#include "tools/democatalogue/PartnerDirectory.h"
#include "tools/democatalogue/PdfWriter.h"
#include "tools/democatalogue/PortalProduct.h"
#include "tools/democatalogue/ProductCatalogue.h"

#include <cstdio>
#include <future>

namespace democatalogue {

namespace {

std::string kindText(const ProductSpec& product) {
    switch (product.kind) {
    case ProductKind::TrackingAntenna:
        return "Three-axis stabilised tracking antenna";
    case ProductKind::TvReceiveOnly:
        return "Receive-only TV antenna";
    case ProductKind::ShipRigTerminal:
        return "L-band terminal";
    case ProductKind::BelowDeckUnit:
        return "Below-deck unit";
    }
    return "";
}

std::string radomeText(RadomeKind radome) {
    switch (radome) {
    case RadomeKind::None:
        return "none";
    case RadomeKind::Sliding:
        return "sliding";
    case RadomeKind::Instant:
        return "fixed, opaque";
    case RadomeKind::Animated:
        return "opening top";
    }
    return "";
}

std::vector<std::string> dataSheetLines(const ProductSpec& product) {
    std::vector<std::string> lines = {"SKU: " + product.sku,
                                      "Type: " + kindText(product),
                                      "",
                                      product.description,
                                      "",
                                      product.details,
                                      ""};
    if (product.kind != ProductKind::BelowDeckUnit) {
        char diameter[32];
        std::snprintf(diameter, sizeof diameter, "%.2f m", static_cast<double>(product.dishDiameter));
        lines.push_back(std::string("Reflector diameter: ") + diameter);
        lines.push_back(std::string("Frequency bands: ") + (product.kuKaBands ? "Ku and Ka" : "as ordered"));
        lines.push_back("Radome: " + radomeText(product.radome));
    }
    lines.push_back("");
    lines.push_back("Demo catalogue data sheet, generated for testing. Figures are illustrative.");
    return lines;
}

std::vector<std::string> installationParagraphs(const ProductSpec& product) {
    return {
        "Product: " + product.name + " (SKU " + product.sku + ")",
        product.description,
        "1. Choose a mounting place with a clear view of the sky in every direction the vessel may face.",
        "2. Fasten the unit with the supplied bolts and connect the cable to the below-deck unit.",
        "3. Power the system on and let it find its satellite before the first use.",
        "Demo catalogue installation guide, generated for testing.",
    };
}

bool writeText(const std::filesystem::path& path, const std::string& text, mode_t mode, std::string& error) {
    return FileWriter::write(path, text.data(), text.size(), mode, error);
}

} // namespace

std::vector<DemoPartner> PortalGenerator::partners(const GeneratorOptions& options) {
    std::vector<DemoPartner> partners = {
        {"harbourline-marine", "harbourline", "Harbour-Demo-4417", "Harbourline Marine", "#0B5FA5", "#F2A900",
         "#FFFFFF", LogoPainter::Emblem::Waves},
        {"fjordview-yachting", "fjordview", "Fjord-Demo-2093", "Fjordview Yachting", "#1E7F4F", "#E8F1EC",
         "#FFFFFF", LogoPainter::Emblem::Sail},
        {"coral-bay-navigation", "coralbay", "Coral-Demo-7385", "Coral Bay Navigation", "#F4B942", "#2E4057",
         "#1D232A", LogoPainter::Emblem::Rings},
    };
    for (DemoPartner& partner : partners) {
        const auto given = options.partnerPasswords.find(partner.user);
        if (given != options.partnerPasswords.end()) {
            partner.password = given->second;
        }
    }
    return partners;
}

bool PortalGenerator::generate(const std::filesystem::path& folder, const GeneratorOptions& options,
                               std::set<std::filesystem::path>& written, std::string& error) {
    const std::vector<DemoPartner> demo = partners(options);
    for (const auto& [user, password] : options.partnerPasswords) {
        bool known = false;
        for (const DemoPartner& partner : demo) {
            known = known || partner.user == user;
        }
        if (!known || password.empty()) {
            error = known ? "an empty password for " + user : "no demo partner is called " + user;
            return false;
        }
    }

    // The slow hashes run side by side.
    std::vector<std::future<PasswordHash>> hashes;
    for (const DemoPartner& partner : demo) {
        hashes.push_back(std::async(std::launch::async, [&partner, &options] {
            return PasswordHash::make(partner.password, options.passwordIterations);
        }));
    }
    nlohmann::json stored = nlohmann::json::array();
    for (std::size_t i = 0; i < demo.size(); ++i) {
        const DemoPartner& d = demo[i];
        Partner partner{d.id,           d.user,
                        d.name,         std::string("/") + LOGO_FOLDER + "/" + d.id + ".png",
                        d.primaryColor, d.secondaryColor,
                        d.textColor,    hashes[i].get()};
        if (partner.password.hash.empty() || partner.password.salt.empty()) {
            error = "cannot hash the password of " + d.name;
            return false;
        }
        stored.push_back(partner.toJson());
        const auto logo =
            PngCodec::encode(LogoPainter::paint(d.emblem, d.primaryColor, d.secondaryColor, d.textColor));
        if (logo.empty() || !FileWriter::write(folder / LOGO_FOLDER / (d.id + ".png"), logo.data(),
                                               logo.size(), FileWriter::FILE_MODE, error)) {
            error = logo.empty() ? "cannot encode the logo of " + d.name : error;
            return false;
        }
        written.insert(folder / LOGO_FOLDER / (d.id + ".png"));
    }
    // Hashes only, but no one else's business.
    if (!writeText(folder / PARTNER_FILE, nlohmann::json{{"partners", stored}}.dump(2) + "\n",
                   FileWriter::PRIVATE_FILE_MODE, error)) {
        return false;
    }

    nlohmann::json products = nlohmann::json::array();
    for (const ProductSpec& entry : ProductCatalogue::products()) {
        if (entry.productId.empty()) {
            continue; // no page on the portal
        }
        const std::string documents = std::string("/") + DOCUMENT_FOLDER + "/";
        PortalProduct product{entry.productId,
                              entry.sku,
                              entry.name,
                              entry.description,
                              entry.details,
                              "/pictures/" + entry.archiveName + ".png?mode=max&width=512&height=512",
                              documents + entry.productId + "-datasheet.pdf",
                              documents + entry.productId + "-installation.docx"};
        const std::string pdf = PdfWriter::write(entry.name + " data sheet", dataSheetLines(entry));
        const std::vector<std::uint8_t> docx =
            DocxWriter::write(entry.name + " installation guide", installationParagraphs(entry), error);
        if (docx.empty() ||
            !writeText(folder / DOCUMENT_FOLDER / (entry.productId + "-datasheet.pdf"), pdf,
                       FileWriter::FILE_MODE, error) ||
            !FileWriter::write(folder / DOCUMENT_FOLDER / (entry.productId + "-installation.docx"),
                               docx.data(), docx.size(), FileWriter::FILE_MODE, error)) {
            return false;
        }
        written.insert(folder / DOCUMENT_FOLDER / (entry.productId + "-datasheet.pdf"));
        written.insert(folder / DOCUMENT_FOLDER / (entry.productId + "-installation.docx"));
        products.push_back(product.toJson());
    }
    return writeText(folder / PRODUCT_FILE, nlohmann::json{{"products", products}}.dump(2) + "\n",
                     FileWriter::FILE_MODE, error);
}

} // namespace democatalogue
