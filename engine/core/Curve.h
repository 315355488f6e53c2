#pragma once

#include "engine/core/Result.h"

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

// One key of a curve. Tangents are slopes (value per unit of time); an infinite tangent makes the segment
// that it touches a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A keyframed curve, evaluated by cubic Hermite interpolation between neighbouring keys. Outside the keys it
// holds the first or the last value; one key gives a constant and no keys give 0.
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    // (0, 0) to (1, 1) with tangents 1.
    static Curve linear(float t0 = 0.0f, float v0 = 0.0f, float t1 = 1.0f, float v1 = 1.0f);
    // (0, 0) to (1, 1) with flat ends.
    static Curve easeInOut(float t0 = 0.0f, float v0 = 0.0f, float t1 = 1.0f, float v1 = 1.0f);
    static Curve constant(float value);
    // From a list of keys, each {"time", "value", "inTangent", "outTangent"} (tangents default to 0) or
    // [time, value, inTangent, outTangent]: how curves arrive as node extras of model archives.
    static Result<Curve> fromJson(const nlohmann::json& keys);

    [[nodiscard]] float evaluate(float t) const;
    float operator()(float t) const { return evaluate(t); }

    // Keeps the keys sorted by time.
    void addKey(Keyframe key);
    [[nodiscard]] const std::vector<Keyframe>& keys() const { return mKeys; }
    [[nodiscard]] bool empty() const { return mKeys.empty(); }
    // Time of the last key (0 without keys).
    [[nodiscard]] float duration() const;

private:
    std::vector<Keyframe> mKeys;
};

} // namespace engine
