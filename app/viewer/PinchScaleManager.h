#pragma once

#include "app/viewer/CameraMode.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace app {

// The viewer's zoom scale, one value per camera mode: in the 3D view it divides the orbit camera's distance,
// in AR it is the uniform scale of this component's node, which carries the placed model.
class PinchScaleManager : public engine::Behaviour<PinchScaleManager> {
public:
    engine::Event<PinchScaleManager, float> OnScaleUpdate;

    float scaleAR = 0.5f;
    float scale3D = 1.0f;
    float minAR = 0.25f;
    float maxAR = 3.0f;
    float min3D = 0.25f;
    float max3D = 20.0f;
    float startDistance = 0.0f; // pixels between the fingers when the pinch began
    float startScale = 1.0f;

    // The stored instance, or the first one in the loaded scenes (then stored).
    static PinchScaleManager* Instance();

    // The scale of the current camera mode. Setting it clamps it to that mode's limits; in AR the node's
    // scale follows at once, in the 3D view the orbit camera reads it every frame.
    [[nodiscard]] float ActiveScale() const;
    void setActiveScale(float value);

    void StartScale(engine::Vec2 touchZero, engine::Vec2 touchOne);
    void PinchScale(engine::Vec2 touchZero, engine::Vec2 touchOne);
    void ScrollScale(float input);
    // The node gets the uniform local scale ActiveScale.
    void ApplyScale();

private:
    void start() override;
    void onCameraModeUpdate(CameraMode mode);
    void onModelChanged(engine::Node* model);

    engine::ScopedConnection mModeUpdate;
    engine::ScopedConnection mModelChanged;
};

} // namespace app
