#pragma once

#include "app/shared/LoginObject.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Node;
namespace ui {
class RawImage;
}
} // namespace engine

namespace app {

// On a place that shows the app's logo: while a partner is signed in it shows the partner's logo instead,
// at the layout's height and the logo's own aspect ratio.
class LogoChanger : public engine::Behaviour<LogoChanger> {
public:
    engine::Node* defaultPartnerLogo = nullptr;
    engine::Node* partnerLogoLayout = nullptr;
    engine::ui::RawImage* partnerLogo = nullptr;

    // Follows the login results of source (the hub's OnLoggedIn) while this component lives.
    void listenTo(engine::Sink<LoginRecord>& source);
    void OnLoggedIn(const LoginRecord& obj);

    void remapReferences(const engine::CloneMap& map) override;

private:
    engine::ScopedConnection mLoggedIn;
};

} // namespace app
