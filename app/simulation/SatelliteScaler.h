#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Published.h"

namespace app {

// The satellite is drawn tiny (with its name label) in the antenna view and large in the satellite view.
class SatelliteScaler : public engine::Behaviour<SatelliteScaler> {
public:
    static inline engine::Published<SatelliteScaler> Instance;
    // The alpha of the satellite's name label (its canvas group), the other way to the scale; the label
    // listens.
    static inline engine::Event<SatelliteScaler, float> OnLabelAlpha;
    // The alpha last given to the label.
    static inline float LabelAlpha = 1.0f;

    float baseScale = 0.01f;
    float zoomToScale = 0.1f;

    void InstaScaleDown();
    void InstaScaleUp();
    void ScaleUp(float time);
    void ScaleDown(float time);

private:
    void awake() override;
    void onDestroy() override;
    engine::Routine scale(float time, float from, float to);
    static void labelAlpha(float alpha);

    engine::RoutineHandle mScale;
};

} // namespace app
