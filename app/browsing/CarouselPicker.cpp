// Sections: index and properties, input (full-screen drags and the swipe area's feed), the frame (idle
// turn, turn, layout, snap), lifecycle.

#include "app/browsing/CarouselPicker.h"

#include "app/browsing/CarouselElement.h"
#include "app/screens/UIManager.h"
#include "app/screens/UISideMenu.h"
#include "app/shared/DeviceInfo.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace app {

using engine::Input;
using engine::Vec2;
using engine::Vec3;

int roundHalfToEven(float v) {
    return engine::math::roundToInt(v);
}

// --- Index and properties ------------------------------------------------------------------------------

void CarouselPicker::setSri(int value) {
    _sri = value;
    if (value != _rotationIndex) {
        _rotationIndex = value;
        OnSelectedObjectChange.raise();
    }
    if (saveRotationIndex) {
        engine::Prefs::setInt(saveKey, value);
    }
    OnSelectedObjectChange.raise();
}

void CarouselPicker::setRotationIndex(int value) {
    _sri = value;
    if (value != _rotationIndex) {
        _rotationIndex = value;
        OnSelectedObjectChange.raise();
    }
}

int CarouselPicker::getSelectedIndex() const {
    if (objectCount <= 0) {
        return 0;
    }
    int i = _rotationIndex % objectCount;
    return i < 0 ? i + objectCount : i;
}

engine::Node* CarouselPicker::getSelectedObject() const {
    if (objectList.empty()) {
        return nullptr;
    }
    return objectList[static_cast<std::size_t>(getSelectedIndex())];
}

std::optional<bool> CarouselPicker::goToNode(engine::Node* node) {
    for (std::size_t i = 0; i < objectList.size(); ++i) {
        if (objectList[i] == node) {
            if (static_cast<int>(i) == _sri) {
                return true;
            }
            setSri(static_cast<int>(i));
            return false;
        }
    }
    return std::nullopt;
}

void CarouselPicker::ChangeRotationIndex(int Delta) {
    setSri(_sri + Delta);
}

float CarouselPicker::getSwipeOffset() const {
    float along = swipeDirection == swipeDirections::Horizontal ? swipeEndPos.x - swipeStartPos.x
                                                                : swipeEndPos.y - swipeStartPos.y;
    return (invertSwipe ? -1.0f : 1.0f) * along * swipe2Angle;
}

std::vector<engine::Node*> CarouselPicker::elementNodes() const {
    std::vector<engine::Node*> nodes;
    for (engine::Node* child : node().children()) {
        // An element whose product is not in the catalogue is left out, and the rest close up.
        auto* element = child->getComponent<CarouselElement>();
        if (element != nullptr && element->skipped) {
            continue;
        }
        nodes.push_back(child);
    }
    return nodes;
}

void CarouselPicker::RefreshList() {
    std::vector<engine::Node*> nodes = elementNodes();
    if (static_cast<int>(nodes.size()) == objectCount && nodes == objectList) {
        return;
    }
    objectCount = static_cast<int>(nodes.size());
    anglePart = objectCount > 0 ? 360.0f / static_cast<float>(objectCount) : 0.0f;
    objectList = std::move(nodes);
}

float CarouselPicker::wheelAngle() const {
    return transform().localEulerAngles().z;
}

int CarouselPicker::snapIndex(float c) const {
    bool desktop = DeviceInfo::EditorMode || DeviceInfo::Os == OS::Windows;
    if (desktop) {
        return static_cast<int>(lastSwipeOffset < 0.0f ? std::floor(c) : std::ceil(c));
    }
    if (lastDeltaSwipe == 1.0f || std::isnan(lastDeltaSwipe)) {
        return roundHalfToEven(c);
    }
    return static_cast<int>(lastDeltaSwipe < 0.0f ? std::floor(c) : std::ceil(c));
}

// --- Input -------------------------------------------------------------------------------------------------

void CarouselPicker::SwipeManager(SwipeStates swipeState, Vec2 inputPos) {
    if (swipeType != swipeTypes::swipeArea) {
        return;
    }
    switch (swipeState) {
    case SwipeStates::Start:
        swipeStartPos = inputPos;
        swipeEndPos = inputPos;
        swiping = true;
        break;
    case SwipeStates::Continue:
        swipeEndPos = inputPos;
        break;
    case SwipeStates::End:
        swipeEndPos = inputPos;
        swipeToProcess = true;
        swiping = false;
        break;
    }
    processSwipe();
}

bool CarouselPicker::inputBlocked() const {
    if (swipeType != swipeTypes::fullScreen) {
        return true;
    }
    if (UIManager* hub = UIManager::Instance) {
        if (hub->IsProductScreen() || hub->showingError || hub->showingModalView) {
            return true;
        }
    }
    // The open side menu covers the screen; its drags are its own.
    UISideMenu* menu = UISideMenu::Instance;
    return menu != nullptr && menu->isOpen;
}

bool CarouselPicker::insideTouchRect(Vec2 screen) const {
    // A drag that begins on a control (a button over the wheel) belongs to that control.
    if (auto* ui = app().find<engine::ui::UISystem>()) {
        Vec2 size{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
        if (ui->events().raycast(screen, size) != nullptr) {
            return false;
        }
    }
    if (touchRect == nullptr) {
        return true;
    }
    return touchRect->rect().contains(touchRect->worldToLocal(Vec3(screen, 0.0f)));
}

void CarouselPicker::stopIdle() {
    timeSinceLastSwipe = 0.0f;
    if (idle) {
        firstFrameAfterIdle = true;
    }
    idle = false;
}

void CarouselPicker::beginDrag(Vec2 position) {
    if (!insideTouchRect(position)) {
        return;
    }
    dirty = true;
    swipeStartPos = position;
    swipeEndPos = position;
    swiping = true;
}

void CarouselPicker::endDrag(Vec2 position) {
    dirty = false;
    swipeEndPos = position;
    swipeToProcess = true;
    swiping = false;
}

void CarouselPicker::MouseInputHandler() {
    if (Input::getMouseButton(engine::mouse::PRIMARY) || Input::getMouseButtonDown(engine::mouse::PRIMARY)) {
        stopIdle();
    }
    if (Input::getMouseButtonDown(engine::mouse::PRIMARY)) {
        beginDrag(Input::mousePosition());
    } else if (Input::getMouseButton(engine::mouse::PRIMARY) && dirty) {
        swipeEndPos = Input::mousePosition();
    }
    if (Input::getMouseButtonUp(engine::mouse::PRIMARY) && dirty) {
        endDrag(Input::mousePosition());
    }
}

void CarouselPicker::touchHandler() {
    if (Input::touchCount() == 0) {
        return;
    }
    const engine::Touch& t = Input::touch(0);
    stopIdle();
    switch (t.phase) {
    case engine::TouchPhase::Began:
        beginDrag(t.position);
        break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary:
        if (dirty) {
            lastDeltaSwipe = t.deltaPosition.x;
            swipeEndPos = t.position;
        }
        break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
        if (dirty) {
            endDrag(t.position);
        }
        break;
    }
}

void CarouselPicker::SwipeManager() {
    if (inputBlocked()) {
        return;
    }
    if (DeviceInfo::EditorMode) {
        MouseInputHandler();
    } else {
        if (!DeviceInfo::TouchMode) {
            MouseInputHandler();
        }
        touchHandler();
    }
    processSwipe();
}

void CarouselPicker::processSwipe() {
    if (!swipeToProcess) {
        return;
    }
    if (anglePart > 0.0f) {
        setSri(_sri + roundHalfToEven(getSwipeOffset() / anglePart));
    }
    swipeToProcess = false;
}

// --- The frame ---------------------------------------------------------------------------------------------

void CarouselPicker::turn() {
    float offset = 0.0f;
    float rate = snapSpeed;
    if (swiping) {
        offset = getSwipeOffset();
        rate = rotateSpeed;
        indexSet = false;
        lastSwipeOffset = offset;
    }
    Vec3 euler = transform().localEulerAngles();
    euler.z = zRotationOffset + anglePart * static_cast<float>(_sri) + offset;
    engine::Quat target = engine::math::euler(euler);
    float t = engine::math::clamp(rate * engine::Time::deltaTime(), 0.0f, 1.0f);
    transform().setLocalRotation(engine::math::nlerp(transform().localRotation(), target, t));
}

void CarouselPicker::layout() {
    float t = engine::math::clamp(objectSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    for (std::size_t i = 0; i < objectList.size(); ++i) {
        float a = static_cast<float>(i) * anglePart * engine::math::DEG2RAD;
        Vec3 target{std::sin(a) * radius, std::cos(a) * radius, 0.0f};
        engine::Transform& element = objectList[i]->transform;
        element.setLocalPosition(lerpObjects ? engine::math::lerp(element.localPosition(), target, t)
                                             : target);
    }
}

void CarouselPicker::snap() {
    if (swiping || indexSet) {
        return;
    }
    float c = (wheelAngle() - zRotationOffset) / anglePart;
    setSri(snapIndex(c));
    indexSet = true;
}

void CarouselPicker::update() {
    if (hasSelected) {
        return;
    }
    RefreshList();
    SwipeManager();
    if (objectCount == 0) {
        return; // an empty wheel has nothing to turn to
    }
    if (idle) {
        transform().rotate(engine::math::FORWARD, engine::Time::deltaTime() * snapSpeed);
        setSri(roundHalfToEven((wheelAngle() - zRotationOffset) / anglePart));
        layout();
        return;
    }
    timeSinceLastSwipe += engine::Time::deltaTime();
    if (firstFrameAfterIdle) {
        firstFrameAfterIdle = false;
    } else {
        turn();
    }
    layout();
    snap();
    if (timeSinceLastSwipe > idleTime && !idle) {
        idle = true;
    }
}

// --- Lifecycle ---------------------------------------------------------------------------------------------

void CarouselPicker::awake() {
    RefreshList();
    if (!saveRotationIndex) {
        return;
    }
    int stored = engine::Prefs::getInt(saveKey, 0);
    // An index from a wheel with more elements names the element it would stop at on this one.
    if (objectCount > 0 && (stored < 0 || stored >= objectCount)) {
        stored = ((stored % objectCount) + objectCount) % objectCount;
    }
    setSri(stored);
}

void CarouselPicker::start() {
    // The wheel starts where the stored index puts it: the first frame has nothing to snap, so the
    // position is not replaced by whatever element stands nearest the wheel's initial angle. (Turned here
    // rather than at creation, so that the elements took their facing rotation from the unturned wheel.)
    RefreshList();
    if (objectCount > 0) {
        Vec3 euler = transform().localEulerAngles();
        euler.z = zRotationOffset + anglePart * static_cast<float>(_sri);
        transform().setLocalEulerAngles(euler);
        layout();
    }
    indexSet = true;
}

void CarouselPicker::onApplicationPause(bool paused) {
    if (!paused) {
        RefreshList();
    }
}

void CarouselPicker::remapReferences(const engine::CloneMap& map) {
    map.remap(touchRect);
    map.remap(eventCam);
    map.remap(objectList);
}

} // namespace app
