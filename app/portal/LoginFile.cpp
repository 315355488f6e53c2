#include "app/portal/LoginFile.h"

#include "app/portal/Base64.h"

#include <nlohmann/json.hpp>

namespace app {

std::string LoginFile::serialize(const LoginObject& record) {
    std::string logo(record.rawLogo.begin(), record.rawLogo.end());
    nlohmann::json j = {
        {"format", FORMAT},
        {"formatVersion", FORMAT_VERSION},
        {"apiResponse", {{"success", record.apiResponse.success}, {"message", record.apiResponse.message}}},
        {"logo", record.logo},
        {"name", record.name},
        {"primaryColor", record.primaryColor},
        {"secondaryColor", record.secondaryColor},
        {"textColor", record.textColor},
        {"rawLogo", Base64::encode(logo)},
    };
    // Texts from the portal may hold any UTF-8; invalid sequences are replaced rather than refused.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

engine::Result<LoginObject> LoginFile::deserialize(std::string_view bytes) {
    using R = engine::Result<LoginObject>;
    if (bytes.size() > MAX_FILE_BYTES) {
        return R::failure("the login record is larger than this program writes");
    }
    try {
        auto j = nlohmann::json::parse(bytes);
        if (!j.is_object() || j.value("format", std::string()) != FORMAT) {
            return R::failure("not a login record");
        }
        if (!j.at("formatVersion").is_number_integer() ||
            j.at("formatVersion").get<int>() != FORMAT_VERSION) {
            return R::failure("login record of an unknown format version");
        }
        LoginObject record;
        const auto& response = j.at("apiResponse");
        record.apiResponse.success = response.at("success").get<bool>();
        record.apiResponse.message = response.at("message").get<std::string>();
        record.logo = j.at("logo").get<std::string>();
        record.name = j.at("name").get<std::string>();
        record.primaryColor = j.at("primaryColor").get<std::string>();
        record.secondaryColor = j.at("secondaryColor").get<std::string>();
        record.textColor = j.at("textColor").get<std::string>();
        auto logo = Base64::decode(j.at("rawLogo").get<std::string>());
        if (!logo) {
            return R::failure("login record with a damaged logo");
        }
        record.rawLogo.assign(logo->begin(), logo->end());
        return record;
    } catch (const nlohmann::json::exception& e) {
        return R::failure(std::string("unreadable login record: ") + e.what());
    }
}

} // namespace app
