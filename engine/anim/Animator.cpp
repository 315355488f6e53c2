#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

std::map<std::string, Animator::Setter>& registry() {
    static std::map<std::string, Animator::Setter> setters = [] {
        std::map<std::string, Animator::Setter> m;
        auto pos = [](int axis) {
            return [axis](Node& n, float v) {
                Vec3 p = n.transform.localPosition();
                p[axis] = v;
                n.transform.setLocalPosition(p);
            };
        };
        auto scl = [](int axis) {
            return [axis](Node& n, float v) {
                Vec3 s = n.transform.localScale();
                s[axis] = v;
                n.transform.setLocalScale(s);
            };
        };
        m["position.x"] = pos(0);
        m["position.y"] = pos(1);
        m["position.z"] = pos(2);
        m["scale.x"] = scl(0);
        m["scale.y"] = scl(1);
        m["scale.z"] = scl(2);
        m["scale"] = [](Node& n, float v) { n.transform.setLocalScale(Vec3(v)); };
        auto rot = [](int axis) {
            return [axis](Node& n, float v) {
                Vec3 e = n.transform.localEulerAngles();
                e[axis] = v;
                n.transform.setLocalEulerAngles(e);
            };
        };
        m["rotation.x"] = rot(0);
        m["rotation.y"] = rot(1);
        m["rotation.z"] = rot(2);
        m["active"] = [](Node& n, float v) { n.setActive(v > 0.5f); };
        return m;
    }();
    return setters;
}

} // namespace

void Animator::registerProperty(const std::string& name, Setter setter) {
    registry()[name] = std::move(setter);
}

bool Animator::hasTrigger(const std::string& name) const {
    return std::any_of(transitions.begin(), transitions.end(),
                       [&](const AnimatorTransition& t) { return t.trigger == name; });
}

void Animator::setTrigger(const std::string& name) {
    if (!node().activeInHierarchy()) {
        Log::warning("Animator::setTrigger(\"" + name + "\"): the animator's node '" + node().name +
                     "' is inactive; activate it before setting triggers");
        return;
    }
    if (!hasTrigger(name)) {
        Log::warning("Animator::setTrigger(\"" + name + "\"): no transition on '" + node().name +
                     "' uses this trigger");
        return;
    }
    mTriggers.insert(name);
}

void Animator::resetTrigger(const std::string& name) {
    if (!node().activeInHierarchy()) {
        Log::warning("Animator::resetTrigger(\"" + name + "\"): the animator's node '" + node().name +
                     "' is inactive");
        return;
    }
    mTriggers.erase(name);
}

const AnimatorState* Animator::find(const std::string& name) const {
    for (const auto& s : states) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = find(mCurrent);
    if (s == nullptr) {
        return 0.0f;
    }
    float len = s->clip.length();
    return len > 0.0f ? mTime / len : 1.0f;
}

void Animator::play(const std::string& state) {
    if (find(state) == nullptr) {
        Log::warning("Animator::play(\"" + state + "\"): no such state on '" + node().name + "'");
        return;
    }
    mCurrent = state;
    mEntered = true;
    mTime = 0.0f;
    apply();
}

void Animator::update() {
    step(Time::deltaTime());
}

void Animator::step(float deltaTime) {
    if (!mEntered) {
        mEntered = true;
        mCurrent = defaultState.empty() && !states.empty() ? states.front().name : defaultState;
        mTime = 0.0f;
    } else {
        mTime += deltaTime * speed;
    }
    for (const auto& t : transitions) {
        if (!t.from.empty() && t.from != mCurrent) {
            continue;
        }
        if (!mTriggers.contains(t.trigger)) {
            continue;
        }
        // An any-state transition into the state already playing is satisfied as it is: taking it would
        // restart the clip, and leaving the trigger set would fire it after the next state change.
        if (t.from.empty() && t.to == mCurrent) {
            mTriggers.erase(t.trigger);
            continue;
        }
        if (t.exitTime >= 0.0f && normalizedTime() < t.exitTime) {
            continue;
        }
        mTriggers.erase(t.trigger);
        mCurrent = t.to;
        mTime = 0.0f;
        break;
    }
    apply();
}

void Animator::apply() {
    const AnimatorState* s = find(mCurrent);
    if (s == nullptr) {
        return;
    }
    float len = s->clip.length();
    float t = mTime;
    if (s->clip.loop && len > 0.0f) {
        t = t - std::floor(t / len) * len;
    }
    auto& setters = registry();
    for (const auto& track : s->clip.tracks) {
        Node* target = track.path.empty() ? &node() : node().find(track.path);
        auto it = setters.find(track.property);
        if (target == nullptr || it == setters.end()) {
            continue;
        }
        it->second(*target, track.curve.evaluate(t));
    }
}

} // namespace engine
