#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace app {

// The outcome of a partner login: on success the response body, otherwise the failure text.
struct APIResonse {
    bool success = false;
    std::string message;
};

// A partner record: the partner's name, logo and brand colours. The screens read it to show the partner's
// state; the partner portal service makes, stores and restores it.
struct LoginObject {
    APIResonse apiResponse;
    std::string logo; // path of the logo on the portal, relative to its base URL
    std::string name;
    std::string primaryColor; // hex, #RRGGBB
    std::string secondaryColor;
    std::string textColor;
    std::vector<unsigned char> rawLogo; // PNG

    // The decoded rawLogo, made on the first read and the same texture afterwards. A logo that does not
    // decode leaves the 2 x 2 texture it starts from.
    [[nodiscard]] std::shared_ptr<engine::Texture> PartnerLogo() const;
    // name, logo and whether rawLogo is empty, one per line.
    [[nodiscard]] std::string ToString() const;

    // A record is passed around shared; "absent" is a null pointer.
    [[nodiscard]] static bool loggedIn(const std::shared_ptr<LoginObject>& login) {
        return login != nullptr && login->apiResponse.success;
    }

private:
    mutable std::shared_ptr<engine::Texture> partnerLogo;
};

using LoginRecord = std::shared_ptr<LoginObject>;

} // namespace app
