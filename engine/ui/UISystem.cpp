#include "engine/ui/UISystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutSystem.h"

namespace engine::ui {

namespace {
Vec2 screenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void registerAnimatedProperties() {
    Animator::registerProperty("alpha", [](Node& n, float v) {
        if (auto* g = n.getComponent<CanvasGroup>()) {
            g->setAlpha(v);
        }
    });
    const char* channels[] = {"color.r", "color.g", "color.b", "color.a"};
    for (int i = 0; i < 4; ++i) {
        Animator::registerProperty(channels[i], [i](Node& n, float v) {
            if (auto* g = n.getComponent<Graphic>()) {
                g->color[i] = v;
            }
        });
    }
}
} // namespace

UISystem::UISystem(Application& app) : mApp(&app) {
    registerAnimatedProperties();
    mInputSystem = app.addSystem(FrameStep::InputDispatch, [this] {
        UIInputFrame f = readInput();
        mEvents.process(f);
    });
    mLayoutSystem = app.addSystem(FrameStep::Layout, [this] {
        LayoutSystem::layoutAll(screenSize());
        attachRenderer();
    });
    attachRenderer();
}

UISystem::~UISystem() {
    mApp->removeSystem(mInputSystem);
    mApp->removeSystem(mLayoutSystem);
    // A renderer added before this system is still there; one added after it is already gone.
    if (mAttached != nullptr && mApp->find<Renderer>() == mAttached) {
        mAttached->removePass(mPass);
        mAttached->removePass(mCameraPass);
    }
}

void UISystem::attachRenderer() {
    Renderer* r = mApp->find<Renderer>();
    if (r == mAttached) {
        return;
    }
    mAttached = r;
    if (r != nullptr) {
        mPass = r->addOverlayPass(OVERLAY_ORDER,
                                  [this](const RenderView& view) { mRenderer.drawOverlays(view); });
        mCameraPass = r->addCameraPass(OVERLAY_ORDER,
                                       [this](const RenderView& view) { mRenderer.drawForCamera(view); });
    }
}

UIInputFrame UISystem::readInput() {
    UIInputFrame f;
    f.screenSize = screenSize();
    for (const Touch& t : Input::touches()) {
        PointerSample s;
        s.id = t.fingerId;
        s.position = t.position;
        s.pressed = t.phase == TouchPhase::Began;
        s.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        s.held = !s.released;
        f.pointers.push_back(s);
    }
    // A touch's simulated mouse is the same finger: it is not dispatched again.
    if (!Input::mouseFromTouch()) {
        f.hasMouse = true;
        f.mousePosition = Input::mousePosition();
        const PointerButton buttons[] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle};
        for (int b = 0; b < mouse::BUTTON_COUNT; ++b) {
            PointerSample s;
            s.id = -1 - b;
            s.button = buttons[b];
            s.position = f.mousePosition;
            s.pressed = Input::getMouseButtonDown(b);
            s.released = Input::getMouseButtonUp(b);
            s.held = Input::getMouseButton(b);
            if (b == 0 || s.pressed || s.released || s.held) {
                f.pointers.push_back(s);
            }
        }
        f.scrollDelta = Vec2(0.0f, Input::mouseWheel() / Input::WHEEL_PER_NOTCH);
    }
    f.text = Input::inputString();
    const std::pair<Key, EditKey> keys[] = {
        {Key::Backspace, EditKey::Backspace}, {Key::Delete, EditKey::Delete}, {Key::Left, EditKey::Left},
        {Key::Right, EditKey::Right},         {Key::Home, EditKey::Home},     {Key::End, EditKey::End},
        {Key::Enter, EditKey::Enter},         {Key::Escape, EditKey::Escape}};
    for (const auto& [key, edit] : keys) {
        if (Input::getKeyDown(key)) {
            f.keys.push_back(edit);
        }
    }
    return f;
}

} // namespace engine::ui
