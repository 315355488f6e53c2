#include "app/shared/LoginObject.h"

#include "engine/assets/ImageCodec.h"
#include "engine/assets/Texture.h"

namespace app {

std::shared_ptr<engine::Texture> LoginObject::PartnerLogo() const {
    if (partnerLogo == nullptr) {
        partnerLogo =
            std::make_shared<engine::Texture>(engine::Image::filled(2, 2, 4, 0, 0, 0, 0), "PartnerLogo");
        partnerLogo->wrap = engine::TextureWrap::Clamp;
        std::string_view bytes(reinterpret_cast<const char*>(rawLogo.data()), rawLogo.size());
        if (auto decoded = engine::ImageCodec::decode(bytes, engine::PixelLayout::Rgba)) {
            partnerLogo->setImage(std::move(*decoded));
        }
    }
    return partnerLogo;
}

std::string LoginObject::ToString() const {
    return name + "\n" + logo + "\nlogoIsEmpty: " + (rawLogo.empty() ? "True" : "False");
}

} // namespace app
