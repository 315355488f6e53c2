#pragma once

// A live scene with the shared curves, one 800 x 600 overlay canvas, an event system fed by hand, and
// helpers to build rectangles and to run frames of 1/60 s.

#include "app/shared/AnimationCurveManager.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace widgettest {

using namespace engine;
using namespace engine::ui;

inline constexpr Vec2 SCREEN{800.0f, 600.0f};

class WidgetFixture : public ::testing::Test {
protected:
    Application app;
    Scene* scene = app.scenes().createScene("Widgets");
    app::AnimationCurveManager* curves = Node::create("Curves")->addComponent<app::AnimationCurveManager>();
    Node* canvasNode = Node::create("Canvas");
    Canvas* canvas = canvasNode->addComponent<Canvas>();
    EventSystem events;
    int layoutSystem = app.addSystem(FrameStep::Layout, [this] { layout(); });

    void SetUp() override {
        canvasNode->addComponent<RectTransform>();
        layout();
    }

    void layout() { LayoutSystem::layoutCanvas(*canvas, SCREEN); }

    static RectTransform* rect(Node* parent, const std::string& name, Vec2 size, Vec2 pos = Vec2(0.0f)) {
        Node* n = Node::create(name, parent);
        auto* rt = n->addComponent<RectTransform>();
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(pos);
        return rt;
    }

    // Runs frames until done() holds (at most limit); returns how many ran.
    int runUntil(const std::function<bool()>& done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) {
            app.runFrame();
            ++n;
        }
        return n;
    }

    void pointer(Vec2 pos, bool pressed, bool released, bool held) {
        UIInputFrame f;
        f.screenSize = SCREEN;
        PointerSample s;
        s.id = 0;
        s.position = pos;
        s.pressed = pressed;
        s.released = released;
        s.held = held;
        f.pointers.push_back(s);
        events.process(f);
    }
    void press(Vec2 pos) { pointer(pos, true, false, true); }
    void move(Vec2 pos) { pointer(pos, false, false, true); }
    void release(Vec2 pos) { pointer(pos, false, true, false); }
};

} // namespace widgettest
