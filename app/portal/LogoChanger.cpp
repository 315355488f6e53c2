#include "app/portal/LogoChanger.h"

#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RawImage.h"

namespace app {

void LogoChanger::listenTo(engine::Sink<LoginRecord>& source) {
    mLoggedIn = source.connect([this](LoginRecord obj) { OnLoggedIn(obj); });
}

void LogoChanger::OnLoggedIn(const LoginRecord& obj) {
    auto show = [](engine::Node* n, bool shown) {
        if (n != nullptr) {
            n->setActive(shown);
        }
    };
    if (LoginObject::loggedIn(obj)) {
        // Present, as the record was created: a logo that could not be loaded shows as the empty texture.
        engine::Log::info("Reminder: Succes logo");
        show(defaultPartnerLogo, false);
        show(partnerLogoLayout, true);
        if (partnerLogo != nullptr) {
            std::shared_ptr<engine::Texture> logo = obj->PartnerLogo();
            partnerLogo->texture = logo;
            if (auto* layout = partnerLogo->getComponent<engine::ui::LayoutElement>();
                layout != nullptr && logo->height() > 0) {
                layout->preferredWidth = layout->preferredHeight * static_cast<float>(logo->width()) /
                                         static_cast<float>(logo->height());
            }
        }
        return;
    }
    show(defaultPartnerLogo, true);
    show(partnerLogoLayout, false);
}

void LogoChanger::remapReferences(const engine::CloneMap& map) {
    map.remap(defaultPartnerLogo);
    map.remap(partnerLogoLayout);
    map.remap(partnerLogo);
}

} // namespace app
