// Any bytes as a catalogue feed: reading either fails with a text or yields products whose archive choice
// and URL parsing run without fault.
#include "app/shared/AppSettings.h"
#include "app/startup/XMLOp.h"
#include "app/startup/XMLReader.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

#include <cstdlib>

namespace {
const char* NS = "https://catalogue.showcase.invalid/SatcomProductCatalog.xsd";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A changed picture date asks the (absent) record store to delete pictures, which needs an application.
    static engine::Application* application = [] {
        engine::Log::setEcho(false);
        auto* a = new engine::Application();
        a->add<engine::HttpClient>();
        a->add<app::AppSettings>().namespaceUri = NS;
        a->scenes().createScene("Fuzz");
        return a;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto document = engine::XmlDocument::parse(text, engine::XmlLimits{1024 * 1024, 64});
    if (!document) {
        if (document.error().empty()) {
            std::abort();
        }
        return 0;
    }
    auto catalog = app::XMLOp::Deserialize(*document, NS);
    if (!catalog) {
        return 0;
    }
    app::XMLReader reader(application->http(), application->get<app::AppSettings>());
    for (const auto& product : catalog->Products) {
        app::ModelInfo record;
        for (const auto& model : product.models) {
            reader.UpdateImageData(record, model.urls.url, ".png");
            reader.UpdateAssetBundleData(record, model.urls.url, "1-4", false);
            if (record.version < 0 || (record.urlPath.empty() && record.version != 0)) {
                std::abort();
            }
            for (const auto& url : model.urls.url) {
                (void)app::XMLReader::GetAssetbundleEngineVersionFromURL(
                    app::XMLReader::GetStringValueBetweenChars(url.text, "_", "_"));
            }
        }
    }
    return 0;
}
