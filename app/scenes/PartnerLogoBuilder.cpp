// The places that show the app's logo -- the welcome screen's header and the side menu's -- show the
// partner's logo in its stead while a partner is signed in: the app's mark and name become one group that
// LogoChanger hides, and the partner's logo stands where the mark stood, at the header's logo height and the
// logo's own aspect ratio.

#include "app/portal/LogoChanger.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIManager.h"
#include "app/screens/UISideMenu.h"
#include "app/screens/UIWelcomeScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace app {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// The widest a partner's logo may stand in a header.
constexpr float MAX_LOGO_WIDTH = 240.0f;

void logoPlace(Node* header, Vec2 pos, float height, UIManager& hub) {
    Node* mark = header->find("Mark");
    Node* title = header->find("Title");
    if (mark == nullptr || title == nullptr) {
        engine::Log::warning("Partner logo: the header " + header->name +
                             " has no mark and title to replace");
        return;
    }
    ui::RectTransform* appLogo = UiKit::fill(header, "AppLogo");
    mark->setParent(&appLogo->node(), false);
    title->setParent(&appLogo->node(), false);

    ui::RectTransform* layout =
        UiKit::box(header, "PartnerLogoLayout", {0, 1}, pos, {MAX_LOGO_WIDTH, height});
    auto* row = layout->node().addComponent<ui::HorizontalLayoutGroup>();
    row->childControlWidth = true;
    row->childControlHeight = true;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    Node* image = Node::create("PartnerLogo", &layout->node());
    image->addComponent<ui::RectTransform>();
    auto* raw = image->addComponent<ui::RawImage>();
    raw->raycastTarget = false;
    image->addComponent<ui::LayoutElement>()->preferredHeight = height;
    layout->node().setActive(false);

    auto* changer = header->addComponent<LogoChanger>();
    changer->defaultPartnerLogo = &appLogo->node();
    changer->partnerLogoLayout = &layout->node();
    changer->partnerLogo = raw;
    changer->listenTo(hub.OnLoggedIn);
}

} // namespace

void addPartnerLogos(MainScreens& s) {
    const UiKit& kit = s.kit;
    if (Node* header = s.welcome->node().find("Header")) {
        logoPlace(header, {kit.margin + 64.0f, -24.0f}, 48.0f, *s.hub);
    }
    if (Node* panel = s.sideMenu->node().find("Panel")) {
        logoPlace(panel, {kit.margin, -28.0f}, 48.0f, *s.hub);
    }
}

} // namespace app
