// The welcome screen: a header with the menu button, the app's mark and name and the partner buttons; the
// hero, where the 3D carousel turns, with the step buttons at its sides and the selected product's name
// under it; a footer with the product list button and the version.
//
//   +--------------------------------------------------------------+
//   | [=] (o) Showcase                                  [Sign in]  |  header, 96
//   |                                                              |
//   | (<)              [ carousel, 3D, behind ]              (>)   |  hero
//   |                                                              |
//   |      Compact 60 cm three-axis stabilised Ku-band antenna     |  about, 88
//   |              Tap the product in front to open it             |
//   |                      [ All products ]              VERSION   |  footer, 96
//   +--------------------------------------------------------------+

#include "app/browsing/CarouselElement.h"
#include "app/browsing/CarouselPicker.h"
#include "app/browsing/RotateCarouselPicker.h"
#include "app/content/DataHandler.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIVersionText.h"
#include "app/screens/UIWelcomeScreen.h"
#include "app/shared/EventManager.h"
#include "app/theme/UILayoutRule.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float HEADER = 96.0f;
constexpr float FOOTER = 96.0f;
constexpr float NAME_BLOCK = 88.0f;

} // namespace

engine::Vec2 heroCentre(const UiKit& kit) {
    float bottom = FOOTER + NAME_BLOCK;
    return {kit.canvasSize.x * 0.5f, (bottom + kit.canvasSize.y - HEADER) * 0.5f};
}

namespace {

void header(MainScreens& s, Node* screen) {
    const UiKit& kit = s.kit;
    ui::RectTransform* bar = UiKit::box(screen, "Header", {0.5f, 1.0f}, {0, 0}, {0, HEADER});
    bar->setAnchors({0, 1}, {1, 1});
    auto* welcome = s.welcome;
    ui::Button* menu =
        kit.iconButton(&bar->node(), "Menu", look::Icon::Menu, {0, 1}, {kit.margin, -24}, false);
    menu->OnClick.bind([welcome] { welcome->ToggleSideMenu(); });
    // The mark and the name follow the menu button on the 8-unit grid.
    ui::RectTransform* mark = UiKit::box(&bar->node(), "Mark", {0, 1}, {kit.margin + 64, -32}, {32, 32});
    auto* markImage = mark->node().addComponent<ui::Image>();
    markImage->sprite = look::appMark();
    markImage->raycastTarget = false;
    ui::Text* title = kit.text(&bar->node(), "Title", "Showcase", TextStyle::Heading, {0, 1},
                               {kit.margin + 104, -28}, {kit.narrow ? 200.0f : 320.0f, 40});

    float right = -kit.margin;
    ui::Button* login = kit.secondaryButton(&bar->node(), "SignIn", "Sign in", {1, 1}, {right, -25}, 112);
    login->OnClick.bind([welcome] { welcome->ShowLogin(); });
    ui::Button* logout = kit.secondaryButton(&bar->node(), "SignOut", "Sign out", {1, 1}, {right, -25}, 112);
    logout->OnClick.bind([welcome] { welcome->Logout(); });
    ui::Button* share =
        kit.iconButton(&bar->node(), "Share", look::Icon::Globe, {1, 1}, {right - 112 - 8, -25}, false);
    share->OnClick.bind([welcome] { welcome->ShowSharePage(); });
    welcome->loginButton = &login->node();
    welcome->logoutButton = &logout->node();
    welcome->shareButton = &share->node();
    for (Node* n : {&login->node(), &logout->node(), &share->node()}) {
        n->setActive(false);
    }
    auto rectOf = [](engine::Component* c) { return c->node().getComponent<ui::RectTransform>(); };
    ui::RectTransform* rects[] = {rectOf(menu),  mark,           rectOf(title),
                                  rectOf(login), rectOf(logout), rectOf(share)};
    UiKit::onLayout(&bar->node(), [rects](const UiKit& k) {
        rects[0]->setAnchoredPosition({k.margin, -24});
        rects[1]->setAnchoredPosition({k.margin + 64, -32});
        rects[2]->setAnchoredPosition({k.margin + 104, -28});
        rects[2]->setSizeDelta({k.narrow ? 200.0f : 320.0f, 40});
        rects[3]->setAnchoredPosition({-k.margin, -25});
        rects[4]->setAnchoredPosition({-k.margin, -25});
        rects[5]->setAnchoredPosition({-k.margin - 112 - 8, -25});
    });
}

void hero(MainScreens& s, Node* screen) {
    const UiKit& kit = s.kit;
    float bottom = FOOTER + NAME_BLOCK;
    ui::RectTransform* area = UiKit::fill(screen, "Hero", 0, bottom, 0, HEADER);
    s.hero = area;
    s.heroCentre = heroCentre(s.kit);
    // Step buttons at the hero's sides, at the height of the wheel.
    for (int side = 0; side < 2; ++side) {
        bool left = side == 0;
        ui::Button* step =
            kit.iconButton(&area->node(), left ? "Previous" : "Next",
                           left ? look::Icon::ChevronLeft : look::Icon::ChevronRight,
                           {left ? 0.0f : 1.0f, 0.5f}, {left ? kit.margin : -kit.margin, 0}, true);
        auto* rotate = step->node().addComponent<RotateCarouselPicker>();
        // The wheel's next element stands to the left of the front one: the right button brings the
        // product on the right to the front.
        rotate->rotateValue = left ? 1 : -1;
        step->OnClick.bind([rotate] { rotate->Rotate(); });
        auto* rt = step->node().getComponent<ui::RectTransform>();
        UiKit::onLayout(&step->node(), [rt, left](const UiKit& k) {
            rt->setAnchoredPosition({left ? k.margin : -k.margin, 0});
        });
    }
}

// Under the wheel: what the product in front is (its card carries its name), and what to do with it.
class SelectedDescription : public engine::Behaviour<SelectedDescription> {
public:
    CarouselPicker* picker = nullptr;

private:
    void start() override {
        mLabel = getComponent<ui::Text>();
        if (picker == nullptr) {
            picker = app().scenes().findFirst<CarouselPicker>();
        }
        if (picker != nullptr) {
            mChanged = picker->OnSelectedObjectChange.connect([this] { refresh(); });
        }
        mData = EventManager::OnDataStatusEvent.connect(
            [this](EventType type, EventStatus, bool, const std::string&) {
                if (type == EventType::Data) {
                    refresh();
                }
            });
        refresh();
    }
    void refresh() {
        DataHandler* data = DataHandler::Instance();
        Node* selected = picker != nullptr && picker->objectCount > 0 ? picker->getSelectedObject() : nullptr;
        auto* element = selected != nullptr ? selected->getComponent<CarouselElement>() : nullptr;
        std::string text;
        if (data != nullptr && element != nullptr && element->appIsReady && element->index >= 0 &&
            element->index < static_cast<int>(data->modelData.size())) {
            text = data->modelData[static_cast<std::size_t>(element->index)].description;
        }
        if (mLabel != nullptr && mLabel->text != text) {
            mLabel->text = text;
        }
    }
    ui::Text* mLabel = nullptr;
    engine::ScopedConnection mChanged;
    engine::ScopedConnection mData;
};

// Placed under the wheel's front card by the carousel, which knows where that card stands.
void nameBlock(MainScreens& s, Node* screen) {
    const UiKit& kit = s.kit;
    float width = std::min(kit.canvasSize.x - 2.0f * kit.margin, 560.0f);
    ui::Text* about = kit.text(screen, "SelectedDescription", "", TextStyle::Body, {0.5f, 0},
                               {0, FOOTER + 32}, {width, 48}, ui::TextAnchor::UpperCenter, look::MUTED);
    about->node().addComponent<SelectedDescription>();
    ui::Text* hint =
        kit.text(screen, "Hint", "Tap the product in front to open it", TextStyle::Caption, {0.5f, 0},
                 {0, FOOTER + 4}, {width, 20}, ui::TextAnchor::MiddleCenter, look::MUTED);
    auto* aboutRect = about->node().getComponent<ui::RectTransform>();
    auto* hintRect = hint->node().getComponent<ui::RectTransform>();
    UiKit::onLayout(screen->find("Hero"), [aboutRect, hintRect](const UiKit& k) {
        float w = std::min(k.canvasSize.x - 2.0f * k.margin, 560.0f);
        aboutRect->setSizeDelta({w, 48});
        hintRect->setSizeDelta({w, 20});
    });
}

// The footer shares its row with the catalogue's button only while that one shows (the portal and the web
// view decide, after the footer was laid out): a change of it lays the footer out again.
class FooterFollowsCatalogue : public engine::Behaviour<FooterFollowsCatalogue> {
public:
    engine::Node* catalogue = nullptr;
    UILayoutRule* rule = nullptr;

private:
    void lateUpdate() override {
        bool shown = catalogue != nullptr && catalogue->activeSelf();
        if (shown != mShown && rule != nullptr) {
            mShown = shown;
            rule->Apply();
        }
    }
    bool mShown = false;
};

// One column: the list button across the screen (sharing it with the catalogue's where there is a portal)
// and the version under it; wider: the buttons in the middle and the version at the right.
void footer(MainScreens& s, Node* screen) {
    const UiKit& kit = s.kit;
    auto* welcome = s.welcome;
    ui::Button* all = kit.primaryButton(screen, "AllProducts", "All products", {0.5f, 0}, {0, 24}, 200);
    ui::Button* catalogue =
        kit.secondaryButton(screen, "FullCatalogue", "Full catalogue", {0.5f, 0}, {216, 24}, 200);
    catalogue->OnClick.bind([welcome] { welcome->ContinueToFullCatalogue(); });
    welcome->webPageButtons.push_back(&catalogue->node());
    ui::Text* version = kit.text(screen, "Version", "", TextStyle::Caption, {1, 0}, {-kit.margin, 24},
                                 {200, 48}, ui::TextAnchor::MiddleRight, look::MUTED);
    all->OnClick.bind([welcome] { welcome->ShowProductViewModal(); });
    version->node().addComponent<UIVersionText>()->versionText = version;

    auto* allRect = all->node().getComponent<ui::RectTransform>();
    auto* catalogueRect = catalogue->node().getComponent<ui::RectTransform>();
    auto* versionRect = version->node().getComponent<ui::RectTransform>();
    Node* catalogueNode = &catalogue->node();
    UiKit::onLayout(&all->node(), [=](const UiKit& k) {
        if (k.narrow) {
            bool portal = catalogueNode->activeSelf();
            float full = k.canvasSize.x - 2.0f * k.margin;
            float half = (full - 8.0f) * 0.5f;
            UiKit::setButtonWidth(all, portal ? half : full);
            UiKit::setButtonWidth(catalogue, half);
            UiKit::setBox(allRect, {portal ? -(half + 8.0f) * 0.5f : 0.0f, 40}, allRect->sizeDelta());
            UiKit::setBox(catalogueRect, {(half + 8.0f) * 0.5f, 40}, catalogueRect->sizeDelta());
            versionRect->setAnchors({0.5f, 0}, {0.5f, 0});
            versionRect->setPivot({0.5f, 0});
            versionRect->setAnchoredPosition({0, 12});
            versionRect->setSizeDelta({240, 20});
            version->alignment = ui::TextAnchor::MiddleCenter;
        } else {
            UiKit::setButtonWidth(all, 200);
            UiKit::setButtonWidth(catalogue, 200);
            bool portal = catalogueNode->activeSelf();
            UiKit::setBox(allRect, {portal ? -108.0f : 0.0f, 24}, allRect->sizeDelta());
            UiKit::setBox(catalogueRect, {108, 24}, catalogueRect->sizeDelta());
            versionRect->setAnchors({1, 0}, {1, 0});
            versionRect->setPivot({1, 0});
            versionRect->setAnchoredPosition({-k.margin, 24});
            versionRect->setSizeDelta({200, 48});
            version->alignment = ui::TextAnchor::MiddleRight;
        }
    });
    auto* follow = all->node().addComponent<FooterFollowsCatalogue>();
    follow->catalogue = catalogueNode;
    follow->rule = all->node().getComponent<UILayoutRule>();
}

} // namespace

void buildWelcomeScreen(MainScreens& s) {
    ui::RectTransform* rt = UiKit::fill(s.canvas, "WelcomeScreen");
    rt->node().addComponent<ui::CanvasGroup>();
    s.welcome = rt->node().addComponent<UIWelcomeScreen>();
    header(s, &rt->node());
    hero(s, &rt->node());
    nameBlock(s, &rt->node());
    footer(s, &rt->node());
}

} // namespace app
