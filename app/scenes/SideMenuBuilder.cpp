// The side menu: a dark panel at the left edge, as wide as the share by which the current screen slides
// aside, with the app's mark and name, the entries (home, the product list, the partner's sign-in), and
// the version at the bottom. A dimmed backdrop behind it closes it when tapped; a swipe to the left inside
// it closes it too.
//
//   +------------------+-------------------------------------------+
//   | (o) Showcase     |                                           |
//   |                  |                                           |
//   | [^] Home         |       the current screen, pushed aside    |
//   | [#] All products |                                           |
//   | [x] Delete 3D m. |                                           |
//   |   Storage Used.. |                                           |
//   |                  |                                           |
//   | VERSION 1.4.2    |                                           |
//   +------------------+-------------------------------------------+

#include "app/scenes/MainScreens.h"
#include "app/screens/CloseIfSlidedLeftMenu.h"
#include "app/screens/GenericUIScreen.h"
#include "app/screens/UIDeleteDownloadedContent.h"
#include "app/screens/UIManager.h"
#include "app/screens/UISideMenu.h"
#include "app/screens/UIVersionText.h"
#include "app/screens/UIWelcomeScreen.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <functional>

namespace app {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float ROW = 56.0f;

// The dimmed backdrop: a tap on it closes the menu.
UIScreen* backdrop(MainScreens& s) {
    ui::RectTransform* rt = UiKit::fill(s.canvas, "SideMenuBackground");
    rt->node().addComponent<ui::CanvasGroup>();
    ui::Image* scrim = UiKit::paint(rt, look::SCRIM);
    auto* close = rt->node().addComponent<ui::Button>();
    close->targetGraphic = scrim;
    close->OnClick.bind([] {
        if (UIManager* hub = UIManager::Instance) {
            hub->HideSideMenu(false);
        }
    });
    auto* screen = rt->node().addComponent<GenericUIScreen>();
    rt->node().setActive(false);
    return screen;
}

// One entry: a full-width row with a glyph and its label, lighter while pressed.
ui::Button* entry(const UiKit& kit, Node* list, const std::string& name, const std::string& label,
                  look::Icon glyph, float y) {
    ui::RectTransform* row = UiKit::box(list, name, {0, 1}, {0, y}, {0, ROW});
    row->setAnchors({0, 1}, {1, 1});
    row->setPivot({0.5f, 1});
    row->setAnchoredPosition({0, y});
    ui::Image* face = UiKit::paint(row, engine::Color(1, 1, 1, 0.0f));
    auto* button = row->node().addComponent<ui::Button>();
    button->targetGraphic = face;
    button->normalColor = {1, 1, 1, 0};
    button->highlightedColor = {1, 1, 1, 0.06f};
    button->pressedColor = {1, 1, 1, 0.12f};
    ui::RectTransform* g = UiKit::box(&row->node(), "Glyph", {0, 0.5f}, {kit.margin, 0}, {24, 24});
    auto* img = g->node().addComponent<ui::Image>();
    img->sprite = look::icon(glyph);
    img->color = look::ON_DARK;
    img->raycastTarget = false;
    auto* t = UiKit::fill(&row->node(), "Label", kit.margin + 40, 0, kit.margin, 0)
                  ->node()
                  .addComponent<ui::Text>();
    t->text = label;
    t->fontSize = kit.size(TextStyle::Label);
    t->alignment = ui::TextAnchor::MiddleLeft;
    t->color = look::ON_DARK;
    t->wrap = false;
    return button;
}

// Deleting the downloaded models: the label over the storage they use, in a row taller than the others.
// The dialog it opens is built over every screen (buildDeleteContentDialog), which hands it its node.
void deleteEntry(const UiKit& kit, Node* list, float y) {
    ui::Button* button = entry(kit, list, "DeleteDownloads", "Delete 3D models", look::Icon::Trash, y);
    auto* row = button->node().getComponent<ui::RectTransform>();
    row->setSizeDelta({0, ROW + 16});
    auto* label = button->node().find("Label")->getComponent<ui::RectTransform>();
    label->setOffsetMin({kit.margin + 40, 30});
    label->setOffsetMax({-kit.margin, -6});
    ui::RectTransform* used = UiKit::fill(&button->node(), "StorageSize", kit.margin + 40, 8, kit.margin, 42);
    auto* t = used->node().addComponent<ui::Text>();
    t->fontSize = kit.size(TextStyle::Caption);
    t->alignment = ui::TextAnchor::MiddleLeft;
    t->color = look::ON_DARK_MUTED;
    t->wrap = false;
    auto* content = button->node().addComponent<UIDeleteDownloadedContent>();
    content->storageSize = t;
    content->btn = button;
}

void header(const UiKit& kit, Node* panel) {
    ui::RectTransform* mark = UiKit::box(panel, "Mark", {0, 1}, {kit.margin, -32}, {40, 40});
    auto* img = mark->node().addComponent<ui::Image>();
    img->sprite = look::appMark();
    img->raycastTarget = false;
    kit.text(panel, "Title", "Showcase", TextStyle::Heading, {0, 1}, {kit.margin + 56, -32}, {200, 40},
             ui::TextAnchor::MiddleLeft, look::ON_DARK);
}

// The entries in a view that scrolls on short screens and that the swipe to the left pulls.
ui::ScrollRect* entries(MainScreens& s, UISideMenu* menu, Node* panel) {
    const UiKit& kit = s.kit;
    ui::RectTransform* view = UiKit::fill(panel, "Entries", 0, 64, 0, 104);
    view->node().addComponent<ui::Image>()->color = engine::Color(0.0f);
    view->node().addComponent<ui::RectMask>();
    auto* scroll = view->node().addComponent<ui::ScrollRect>();
    scroll->inertia = false;
    ui::RectTransform* list = UiKit::box(&view->node(), "List", {0, 1}, {0, 0}, {0, ROW * 5 + 16});
    list->setAnchors({0, 1}, {1, 1});
    list->setPivot({0.5f, 1});
    list->setAnchoredPosition({0, 0});
    scroll->content = list;
    view->node().addComponent<CloseIfSlidedLeftMenu>();

    ui::Button* home = entry(kit, &list->node(), "Home", "Home", look::Icon::Home, 0);
    home->OnClick.bind([menu] { menu->HomeClicked(); });
    ui::Button* all = entry(kit, &list->node(), "AllProducts", "All products", look::Icon::Grid, -ROW);
    all->OnClick.bind([menu] { menu->ShowProductViewModal(); });
    deleteEntry(kit, &list->node(), -2 * ROW);
    // The partner entries: only with a partner portal, and by the login state (the welcome screen decides).
    float partner = -3 * ROW - 16;
    ui::Button* signIn = entry(kit, &list->node(), "SignIn", "Sign in", look::Icon::Globe, partner);
    ui::Button* signOut = entry(kit, &list->node(), "SignOut", "Sign out", look::Icon::Globe, partner);
    UIWelcomeScreen* welcome = s.welcome;
    signIn->OnClick.bind([welcome] { welcome->ShowLogin(); });
    signOut->OnClick.bind([welcome] { welcome->Logout(); });
    welcome->sideMenuLoginButton = &signIn->node();
    welcome->sideMenuLogoutButton = &signOut->node();
    signIn->node().setActive(false);
    signOut->node().setActive(false);
    return scroll;
}

} // namespace

void buildSideMenu(MainScreens& s) {
    const UiKit& kit = s.kit;
    UIScreen* background = backdrop(s);
    ui::RectTransform* rt = UiKit::fill(s.canvas, "SideMenu");
    rt->node().addComponent<ui::CanvasGroup>();
    auto* menu = rt->node().addComponent<UISideMenu>();
    menu->background = background;
    s.sideMenu = menu;

    ui::RectTransform* panel = UiKit::box(&rt->node(), "Panel", {0, 0.5f}, {0, 0}, {280, 0});
    panel->setAnchors({0, 0}, {0, 1});
    panel->setPivot({0, 0.5f});
    panel->setSizeDelta({280, 0});
    UiKit::paint(panel, look::SECONDARY);
    menu->panel = panel;
    // Its edge casts a shadow on the screen beside it while it is open.
    ui::RectTransform* edge = UiKit::box(&panel->node(), "Shadow", {1, 0.5f}, {0, 0}, {16, 0});
    edge->setAnchors({1, 0}, {1, 1});
    edge->setPivot({0, 0.5f});
    edge->setSizeDelta({16, 0});
    auto* fade = edge->node().addComponent<ui::Image>();
    fade->sprite = look::horizontalFade();
    fade->color = engine::Color(0, 0, 0, 0.18f);
    fade->raycastTarget = false;
    menu->shadow = &edge->node();

    header(kit, &panel->node());
    menu->scrollRect = entries(s, menu, &panel->node());
    ui::Text* version = kit.text(&panel->node(), "Version", "", TextStyle::Caption, {0, 0}, {kit.margin, 24},
                                 {232, 20}, ui::TextAnchor::MiddleLeft, look::ON_DARK_MUTED);
    version->node().addComponent<UIVersionText>()->versionText = version;
}

} // namespace app
