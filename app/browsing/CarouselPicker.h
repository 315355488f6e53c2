#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Node;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace app {

enum class swipeTypes { fullScreen = 0, swipeArea = 1 };
enum class swipeDirections { Vertical = 0, Horizontal = 1 };
enum class SwipeStates { Start = 0, Continue = 1, End = 2 };

// The 3D carousel: a wheel whose children, the carousel elements, stand on a circle. It turns while the
// user drags across it, snaps to a whole element when the drag ends, turns slowly by itself after a while
// without touches, and remembers the selected index in the settings store.
class CarouselPicker : public engine::Behaviour<CarouselPicker> {
public:
    bool saveRotationIndex = true;
    std::string saveKey = "carousel01";
    float radius = 1.0f;
    float rotateSpeed = 1.0f;
    float snapSpeed = 1.0f;
    bool lerpObjects = true;
    float objectSpeed = 5.0f;
    float zRotationOffset = 180.0f;
    swipeTypes swipeType = swipeTypes::fullScreen;
    swipeDirections swipeDirection = swipeDirections::Horizontal;
    bool invertSwipe = false;
    // "This converts the swipe distance to the angle the carousel should turn": degrees per pixel.
    float swipe2Angle = 1.0f;
    engine::ui::RectTransform* touchRect = nullptr;
    engine::Camera* eventCam = nullptr;
    float idleTime = 15.0f;

    // Run-time state.
    int _sri = 0;
    int _rotationIndex = 0;
    int objectCount = 0;
    float anglePart = 0.0f;
    std::vector<engine::Node*> objectList;
    bool swiping = false;
    bool dirty = false;
    bool swipeToProcess = false;
    bool indexSet = false;
    bool idle = false;
    bool firstFrameAfterIdle = false;
    // Freezes the wheel (an element's tap animation, the delete-content overlay).
    bool hasSelected = false;
    engine::Vec2 swipeStartPos{0.0f};
    engine::Vec2 swipeEndPos{0.0f};
    float lastSwipeOffset = 0.0f;
    float lastDeltaSwipe = std::numeric_limits<float>::quiet_NaN();
    float timeSinceLastSwipe = 0.0f;

    engine::Event<CarouselPicker> OnSelectedObjectChange;

    [[nodiscard]] int sri() const { return _sri; }
    void setSri(int value);
    [[nodiscard]] int rotationIndex() const { return _rotationIndex; }
    void setRotationIndex(int value);

    // Only with elements on the wheel.
    [[nodiscard]] int getSelectedIndex() const;
    [[nodiscard]] engine::Node* getSelectedObject() const;
    // True when node is the selected element, false after selecting it, nothing when it is not on the wheel.
    std::optional<bool> goToNode(engine::Node* node);
    void ChangeRotationIndex(int Delta);
    void AddRotationIndex() { ChangeRotationIndex(1); }
    void SubtractRotationIndex() { ChangeRotationIndex(-1); }
    void SwipeManager(SwipeStates swipeState, engine::Vec2 inputPos);
    [[nodiscard]] float getSwipeOffset() const;
    void RefreshList();

    // The wheel's z angle in degrees, 0..360.
    [[nodiscard]] float wheelAngle() const;
    // The index the snap step chooses for the wheel position c (in elements from index 0).
    [[nodiscard]] int snapIndex(float c) const;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

    // The full-screen input of a frame.
    void SwipeManager();
    void MouseInputHandler();
    void touchHandler();
    void beginDrag(engine::Vec2 position);
    void endDrag(engine::Vec2 position);
    void stopIdle();
    [[nodiscard]] bool inputBlocked() const;
    [[nodiscard]] bool insideTouchRect(engine::Vec2 screen) const;
    void processSwipe();
    void turn();
    void layout();
    void snap();
    [[nodiscard]] std::vector<engine::Node*> elementNodes() const;
};

// Nearest integer, ties to the even one (1.5 gives 2, 2.5 gives 2).
int roundHalfToEven(float v);

} // namespace app
