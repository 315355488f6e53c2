#pragma once

// The navigation hub on an 800 x 600 canvas with every screen it manages: plain screens for the welcome,
// login, web view and modal screens, the real product view, error panel and side menu, and a carousel
// camera and wheel to switch.

#include "app/screens/ErrorScreen.h"
#include "app/screens/GenericUIScreen.h"
#include "app/screens/UIManager.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/screens/UISideMenu.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/app/widgets/WidgetFixture.h"

#include <string>

namespace hubtest {

using namespace widgettest;

template <class S> S* makeScreen(Node* parent, const std::string& name) {
    auto* rt = Node::create(name, parent)->addComponent<RectTransform>();
    rt->setAnchors({0, 0}, {1, 1});
    rt->setSizeDelta({0, 0});
    rt->node().addComponent<CanvasGroup>();
    return rt->node().template addComponent<S>();
}

class HubRig : public WidgetFixture {
protected:
    app::UIManager* hub = canvasNode->addComponent<app::UIManager>();
    app::UIScreen* welcome = makeScreen<app::GenericUIScreen>(canvasNode, "WelcomeScreen");
    app::UIProductViewScreen* product = makeScreen<app::UIProductViewScreen>(canvasNode, "ProductView");
    app::UIScreen* login = makeScreen<app::GenericUIScreen>(canvasNode, "LoginScreen");
    app::UIScreen* web = makeScreen<app::GenericUIScreen>(canvasNode, "WebViewScreen");
    app::UIScreen* modal = makeScreen<app::GenericUIScreen>(canvasNode, "ProductModal");
    app::UIScreen* backdrop = makeScreen<app::GenericUIScreen>(canvasNode, "ProductModalBackground");
    app::ErrorScreen* error = makeScreen<app::ErrorScreen>(canvasNode, "ErrorScreen");
    app::UIScreen* menuBackdrop = makeScreen<app::GenericUIScreen>(canvasNode, "SideMenuBackground");
    app::UISideMenu* menu = makeScreen<app::UISideMenu>(canvasNode, "SideMenu");
    Node* topGradient = Node::create("TopGradient", canvasNode);
    Node* bottomGradient = Node::create("BottomGradient", canvasNode);
    Camera* carouselCam = Node::create("CarouselCamera")->addComponent<Camera>();
    Node* wheel = Node::create("Carousel");

    void SetUp() override {
        WidgetFixture::SetUp();
        hub->welcomeScreen = welcome;
        hub->productView = product;
        hub->loginScreen = login;
        hub->webViewScreen = web;
        hub->productModalScreen = modal;
        hub->productModalBackground = backdrop;
        hub->errorScreen = error;
        hub->sideMenuScreen = menu;
        hub->productViewTopGradient = topGradient;
        hub->productViewBottomGradient = bottomGradient;
        hub->carouselCam = carouselCam;
        hub->carouselObject = wheel;
        menu->background = menuBackdrop;
        topGradient->setActive(false);
        bottomGradient->setActive(false);
        app.runFrame();
    }

    // Runs the frames of one screen fade (the hub's screenFadeSpeed) and one more.
    void runFade() { app.runFrames(static_cast<int>(hub->screenFadeSpeed * 60.0f) + 2); }

    static float alphaOf(app::UIScreen* s) { return s->getComponent<CanvasGroup>()->alpha(); }
    static bool shown(app::UIScreen* s) { return s->node().activeSelf() && alphaOf(s) > 0.0f; }
};

} // namespace hubtest
