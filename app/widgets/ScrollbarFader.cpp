/*
 * Switches the scroll bar node on and drives its animator with the In and Out triggers, Out coming
 * after a delay in a routine.
 */
#include "app/widgets/ScrollbarFader.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"

namespace app {

void ScrollbarFader::start() {
    if (scrollbar != nullptr) {
        scrollbar->setActive(false);
    }
}

void ScrollbarFader::trigger(const char* name) {
    if (anim == nullptr) {
        return;
    }
    if (activateAnimatorNode) {
        anim->node().setActive(true);
    }
    anim->setTrigger(name);
}

void ScrollbarFader::FadeIn() {
    if (scrollbar != nullptr) {
        scrollbar->setActive(true);
    }
    // A cancelled fade-out leaves the flag set, so further FadeIn calls skip the trigger until a
    // later FadeOut has run its delay.
    if (fading) {
        stopAllRoutines();
        return;
    }
    trigger("In");
}

void ScrollbarFader::FadeOut() {
    startRoutine(FadeOutRoutine());
}

engine::Routine ScrollbarFader::FadeOutRoutine() {
    fading = true;
    co_await engine::Seconds{FADE_OUT_DELAY};
    trigger("Out");
    fading = false;
}

void ScrollbarFader::remapReferences(const engine::CloneMap& map) {
    map.remap(anim);
    map.remap(scrollbar);
}

} // namespace app
