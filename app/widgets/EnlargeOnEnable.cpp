#include "app/widgets/EnlargeOnEnable.h"

#include "app/shared/AnimationCurveManager.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

engine::Routine EnlargeOnEnable::Enlarge() {
    float t = 0.0f;
    do {
        t += engine::Time::deltaTime() / enlargeTime;
        const AnimationCurveManager* curves = AnimationCurveManager::Instance;
        float eased = curves != nullptr ? curves->EaseOut.evaluate(t) : engine::math::clamp01(t);
        transform().setLocalScale(engine::Vec3(engine::math::lerp(startScale, endScale, eased)));
        co_await engine::EndOfFrame{};
    } while (t < 1.0f);
}

} // namespace app
