// The engine's own components that model archives carry for the viewer: an animation controller whose
// states play the archive's glTF animations (an opening radome top), and a line drawn as a ribbon (a data
// cable whose texture scrolls). Declared here, beside their use, because the engine's animation and render
// libraries do not read archives; the simulation declares its own in app/simulation.

#include "engine/anim/Animator.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/render/LineRenderer.h"

namespace app {

using engine::Animator;
using engine::ComponentFields;
using engine::LineRenderer;

// States name the archive's animations as their clips: {"name": ..., "clip": ..., "loop": false}; transitions
// are {"from": "" (any state), "to": ..., "trigger": ..., "exitTime": -1}.
SHOWCASE_ARCHIVE_READER(Animator, [](Animator& a, ComponentFields& f) {
    SHOWCASE_ARCHIVE_READ(a, f, defaultState, speed);
    for (ComponentFields* s : f.entries("states")) {
        engine::AnimatorState state;
        state.name = s->string("name");
        if (auto clip = s->clip("clip")) {
            state.clip = std::move(*clip);
        }
        state.clip.loop = s->boolean("loop", false);
        a.states.push_back(std::move(state));
    }
    for (ComponentFields* t : f.entries("transitions")) {
        a.transitions.push_back(
            {t->string("from"), t->string("to"), t->string("trigger"), t->number("exitTime", -1.0f)});
    }
});

// The material is named as in the archive; positions are a list of [x, y, z].
SHOWCASE_ARCHIVE_READER(LineRenderer, [](LineRenderer& l, ComponentFields& f) {
    SHOWCASE_ARCHIVE_READ(l, f, useWorldSpace, loop, startWidth, endWidth, startColor, endColor);
    if (f.has("positions")) {
        l.setPositions(f.vec3s("positions"));
    }
    if (auto material = f.material("material")) {
        l.setSharedMaterial(std::move(material));
    }
});

} // namespace app
