#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct AnimatorState {
    std::string name;
    AnimationClip clip;
};

// from "" means any state. exitTime, when >= 0, is the normalised time of the source state before which
// the transition may not be taken.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
    float exitTime = -1.0f;
};

// A small animation controller with named triggers: states play keyframed clips on the nodes of its
// subtree; triggers move it from state to state. Triggers stay set until a transition consumes them; an
// any-state transition into the state that is already playing consumes its trigger without a restart.
class Animator : public Behaviour<Animator> {
public:
    using Setter = std::function<void(Node&, float)>;

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // Entered at the first update; "" = the first state.
    std::string defaultState;
    float speed = 1.0f;

    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    [[nodiscard]] bool isTriggerSet(const std::string& name) const { return mTriggers.contains(name); }
    [[nodiscard]] const std::string& currentState() const { return mCurrent; }
    // Normalised time of the current state (0 at entry, 1 at the end of its clip).
    [[nodiscard]] float normalizedTime() const;
    // Enters a state at once, applying its first frame.
    void play(const std::string& state);

    // Transitions and clip evaluation of one frame; update() calls it with the frame time.
    void step(float deltaTime);

    static void registerProperty(const std::string& name, Setter setter);

private:
    void update() override;
    void apply();
    [[nodiscard]] const AnimatorState* find(const std::string& name) const;
    [[nodiscard]] bool hasTrigger(const std::string& name) const;

    std::set<std::string> mTriggers;
    std::string mCurrent;
    bool mEntered = false;
    float mTime = 0.0f;
};

} // namespace engine
