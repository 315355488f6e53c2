#pragma once

// A scene with one overlay canvas the size of a 800 x 600 screen, and helpers to add rectangles and to feed
// the event system pointer frames.

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <string>

namespace uitest {

using namespace engine;
using namespace engine::ui;

inline constexpr Vec2 SCREEN{800.0f, 600.0f};

class UiFixture : public ::testing::Test {
protected:
    Application app;
    Scene* scene = app.scenes().createScene("UI");
    Node* canvasNode = Node::create("Canvas");
    Canvas* canvas = canvasNode->addComponent<Canvas>();
    EventSystem events;

    void SetUp() override {
        canvasNode->addComponent<RectTransform>();
        layout();
    }

    void layout() { LayoutSystem::layoutCanvas(*canvas, SCREEN); }

    // A rectangle of the given size centred at pos (screen pixels, the canvas centre is (400, 300)).
    static RectTransform* rect(Node* parent, const std::string& name, Vec2 size, Vec2 pos = Vec2(0.0f)) {
        Node* n = Node::create(name, parent);
        auto* rt = n->addComponent<RectTransform>();
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(pos);
        return rt;
    }

    static Image* image(Node* parent, const std::string& name, Vec2 size, Vec2 pos = Vec2(0.0f)) {
        return rect(parent, name, size, pos)->node().addComponent<Image>();
    }

    void pointer(Vec2 pos, bool pressed, bool released, bool held, int id = 0) {
        UIInputFrame f;
        f.screenSize = SCREEN;
        PointerSample s;
        s.id = id;
        s.position = pos;
        s.pressed = pressed;
        s.released = released;
        s.held = held;
        f.pointers.push_back(s);
        events.process(f);
    }
    void press(Vec2 pos, int id = 0) { pointer(pos, true, false, true, id); }
    void move(Vec2 pos, int id = 0) { pointer(pos, false, false, true, id); }
    void release(Vec2 pos, int id = 0) { pointer(pos, false, true, false, id); }
};

} // namespace uitest
