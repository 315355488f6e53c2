#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class Node;
} // namespace engine

namespace app {

// What the scroll bar controllers share: a scroll bar shown while the user drags, faded out ("Out") two
// seconds after the drag ends. A drag that begins while the fade-out is pending cancels it, and the bar
// stays without being triggered in again.
class ScrollbarFader : public engine::Component {
public:
    engine::Animator* anim = nullptr;
    engine::Node* scrollbar = nullptr;
    bool fading = false;

    static constexpr float FADE_OUT_DELAY = 2.0f;

    void FadeIn();
    void FadeOut();
    engine::Routine FadeOutRoutine();

    void remapReferences(const engine::CloneMap& map) override;

protected:
    // SlidePanelScrollController wakes the animator's node before each trigger.
    bool activateAnimatorNode = false;

private:
    void start() override;
    void trigger(const char* name);
};

} // namespace app
