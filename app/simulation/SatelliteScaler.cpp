#include "app/simulation/SatelliteScaler.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(SatelliteScaler, baseScale, zoomToScale);

void SatelliteScaler::awake() {
    Instance.publish(*this);
}

void SatelliteScaler::onDestroy() {
    Instance.withdraw(*this);
}

void SatelliteScaler::labelAlpha(float alpha) {
    LabelAlpha = alpha;
    OnLabelAlpha.raise(alpha);
}

void SatelliteScaler::InstaScaleDown() {
    transform().setLocalScale(engine::Vec3(baseScale));
    labelAlpha(1.0f);
}

void SatelliteScaler::InstaScaleUp() {
    transform().setLocalScale(engine::Vec3(zoomToScale));
    labelAlpha(0.0f);
}

void SatelliteScaler::ScaleUp(float time) {
    stopRoutine(mScale);
    mScale = startRoutine(scale(time, baseScale, zoomToScale));
}

void SatelliteScaler::ScaleDown(float time) {
    stopRoutine(mScale);
    mScale = startRoutine(scale(time, zoomToScale, baseScale));
}

engine::Routine SatelliteScaler::scale(float time, float from, float to) {
    const bool down = from > to;
    float t = 0.0f;
    while (t < time) {
        float k = t / time;
        labelAlpha(engine::math::lerp(down ? 0.0f : 1.0f, down ? 1.0f : 0.0f, k));
        transform().setLocalScale(engine::Vec3(engine::math::lerp(from, to, k)));
        t += engine::Time::deltaTime();
        co_await engine::EndOfFrame{};
    }
    labelAlpha(down ? 1.0f : 0.0f);
    transform().setLocalScale(engine::Vec3(to));
}

} // namespace app
