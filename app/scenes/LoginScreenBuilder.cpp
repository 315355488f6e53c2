// The partner login overlay: a card on a dimmed backdrop with the status as its heading, the user name and
// the password, the error note, the keyring note, and the cancel and sign-in buttons.
//
//   +--------------------------------------------------------------+
//   |              +----------------------------------+            |
//   |              | Sign in                          |            |
//   |              | Partner portal                   |            |
//   |              | User name                        |            |
//   |              | [ harbourline                  ] |            |
//   |              | Password                         |            |
//   |              | [ ••••••••                     ] |            |
//   |              | (!) Check the user name ...      |            |
//   |              |              [ Cancel ] [Sign in]|            |
//   |              +----------------------------------+            |
//   +--------------------------------------------------------------+

#include "app/content/UILoading.h"
#include "app/portal/UILoginScreen.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float FIELD_HEIGHT = 48.0f;

// A labelled one-line field: the label above, a white box with a thin border, the placeholder while empty.
ui::InputField* field(const UiKit& kit, Node* card, const std::string& name, const std::string& label,
                      const std::string& placeholder, float top, float width) {
    kit.text(card, name + "Label", label, TextStyle::Label, {0, 1}, {kit.margin, top}, {width, 24});
    ui::RectTransform* border = UiKit::box(card, name, {0, 1}, {kit.margin, top - 28}, {width, FIELD_HEIGHT});
    UiKit::paint(border, look::SECONDARY * engine::Color(1, 1, 1, 0.45f), look::CORNER);
    ui::RectTransform* face = UiKit::fill(&border->node(), "Face", 1, 1, 1, 1);
    UiKit::paint(face, look::WHITE, look::CORNER - 1.0f)->raycastTarget = false;
    auto* input = border->node().addComponent<ui::InputField>();
    input->targetGraphic = border->node().getComponent<ui::Image>();
    input->placeholder = &kit.text(&border->node(), "Placeholder", placeholder, TextStyle::Body, {0, 0.5f},
                                   {16, 0}, {width - 32, 40}, ui::TextAnchor::MiddleLeft, look::MUTED)
                              ->node();
    input->textComponent = kit.text(&border->node(), "Text", "", TextStyle::Body, {0, 0.5f}, {16, 0},
                                    {width - 32, 40}, ui::TextAnchor::MiddleLeft);
    input->textComponent->wrap = false;
    return input;
}

} // namespace

void buildLoginScreen(MainScreens& s) {
    const UiKit& kit = s.kit;
    ui::RectTransform* rt = UiKit::fill(s.canvas, "LoginScreen");
    rt->node().addComponent<ui::CanvasGroup>();
    UiKit::paint(rt, look::SCRIM);
    rt->node().addComponent<ui::Modal>();
    auto* login = rt->node().addComponent<UILoginScreen>();

    float width = std::min(kit.canvasSize.x - 2.0f * kit.margin, 440.0f);
    float inner = width - 2.0f * kit.margin;
    float height = 456.0f;
    ui::RectTransform* card = UiKit::card(&rt->node(), "Card", {0.5f, 0.5f}, {0, 0}, {width, height});
    Node* c = &card->node();
    login->statusText = kit.text(c, "Status", "Sign in", TextStyle::Heading, {0, 1}, {kit.margin, -20},
                                 {inner, 40}, ui::TextAnchor::MiddleLeft);
    kit.text(c, "Subtitle", "Partner portal", TextStyle::Caption, {0, 1}, {kit.margin, -56}, {inner, 20},
             ui::TextAnchor::MiddleLeft, look::MUTED);
    login->usernameInput = field(kit, c, "UserName", "User name", "Your partner user name", -88, inner);
    login->passwordInput = field(kit, c, "Password", "Password", "Your password", -172, inner);
    login->passwordInput->contentType = ui::ContentType::Password;

    // Under the fields: why a sign-in failed, or that this device cannot keep the sign-in.
    ui::RectTransform* error = UiKit::box(c, "Error", {0, 1}, {kit.margin, -260}, {inner, 64});
    ui::RectTransform* glyph = UiKit::box(&error->node(), "Glyph", {0, 1}, {0, -2}, {20, 20});
    auto* alert = glyph->node().addComponent<ui::Image>();
    alert->sprite = look::icon(look::Icon::Alert);
    alert->color = look::ERROR;
    alert->raycastTarget = false;
    login->errorDetail = kit.text(&error->node(), "Detail", UILoginScreen::GENERIC_FAILURE, TextStyle::Body,
                                  {0, 1}, {28, 0}, {inner - 28, 64}, ui::TextAnchor::UpperLeft, look::ERROR);
    login->errorMessage = &error->node();
    login->rememberNote =
        &kit.text(
                c, "RememberNote",
                "This device has no keyring to keep the sign-in: you will be asked for the password again at "
                "the next start.",
                TextStyle::Caption, {0, 0}, {kit.margin, 88}, {inner, 36}, ui::TextAnchor::UpperLeft,
                look::MUTED)
             ->node();
    login->rememberNote->getComponent<ui::Text>()->wrap = true;

    ui::Button* signIn = kit.primaryButton(c, "SignIn", "Sign in", {1, 0}, {-kit.margin, kit.margin}, 128);
    signIn->OnClick.bind([login] { login->Login(); });
    login->signInButton = signIn;
    ui::Button* cancel =
        kit.secondaryButton(c, "Cancel", "Cancel", {1, 0}, {-kit.margin - 128 - 8, kit.margin}, 112);
    cancel->OnClick.bind([login] { login->Cancel(); });
    login->progress = &kit.spinner(c, "Progress", {0, 0}, {kit.margin, kit.margin + 8}, 32)->node();

    login->loggedIn = [](LoginRecord obj) {
        if (UIManager* hub = UIManager::Instance) {
            hub->LoggedIn(std::move(obj));
        }
    };
    login->closeLoginScreen = [] {
        if (UIManager* hub = UIManager::Instance) {
            hub->CloseLoginScreen();
        }
    };
    s.hub->loginScreen = login;
    rt->node().setActive(false);
}

} // namespace app
