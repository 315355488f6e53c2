/*
 * Builds curves from keys, presets or JSON and evaluates them at a time. The constructor and
 * addKey() keep the keys sorted, because evaluate() finds its segment by binary search and takes
 * the first and last keys as the ends. One bad key in the JSON fails the whole curve.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) : mKeys(std::move(keys)) {
    // Stable, so keys of equal time keep their given order; between the ends, the last of them
    // supplies the value at that time.
    std::stable_sort(mKeys.begin(), mKeys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    // Two keys at one time would divide by zero, so the slope is 0 then.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

Curve Curve::constant(float value) {
    return Curve({{0.0f, value, 0.0f, 0.0f}});
}

Result<Curve> Curve::fromJson(const nlohmann::json& keys) {
    if (!keys.is_array()) {
        return Result<Curve>::failure("a curve must be a list of keys");
    }
    std::vector<Keyframe> out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto& k = keys[i];
        // NaN marks a non-number, so one check below covers both key shapes.
        auto number = [](const nlohmann::json& v) { return v.is_number() ? v.get<float>() : std::nanf(""); };
        Keyframe key;
        if (k.is_array() && k.size() >= 2) {
            key.time = number(k[0]);
            key.value = number(k[1]);
            key.inTangent = k.size() > 2 ? number(k[2]) : 0.0f;
            key.outTangent = k.size() > 3 ? number(k[3]) : 0.0f;
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            key.time = number(k["time"]);
            key.value = number(k["value"]);
            key.inTangent = k.contains("inTangent") ? number(k["inTangent"]) : 0.0f;
            key.outTangent = k.contains("outTangent") ? number(k["outTangent"]) : 0.0f;
        } else {
            return Result<Curve>::failure("curve key " + std::to_string(i) + " needs a time and a value");
        }
        if (std::isnan(key.time) || std::isnan(key.value) || std::isnan(key.inTangent) ||
            std::isnan(key.outTangent)) {
            return Result<Curve>::failure("curve key " + std::to_string(i) +
                                          " holds something that is not a number");
        }
        out.push_back(key);
    }
    return Curve(std::move(out));
}

void Curve::addKey(Keyframe key) {
    // The new key goes after those of equal time, in line with the stable sort.
    auto at = std::upper_bound(mKeys.begin(), mKeys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    mKeys.insert(at, key);
}

float Curve::duration() const {
    return mKeys.empty() ? 0.0f : mKeys.back().time;
}

float Curve::evaluate(float t) const {
    if (mKeys.empty()) {
        return 0.0f;
    }
    // NaN fails both end checks below and would make upper_bound return end(), which must not be
    // dereferenced.
    if (std::isnan(t)) {
        return t;
    }
    if (mKeys.size() == 1 || t <= mKeys.front().time) {
        return mKeys.front().value;
    }
    if (t >= mKeys.back().time) {
        return mKeys.back().value;
    }
    // Here t lies strictly between the first and last times, so both next and the key before it
    // exist.
    auto next = std::upper_bound(mKeys.begin(), mKeys.end(), t,
                                 [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0.0f) {
        return b.value;
    }
    // A step holds the earlier value until b's time; the sum below could not handle an infinite
    // tangent.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
        return a.value;
    }
    float s = (t - a.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor span below. With
    // the default easeInOut() at t = 0.25, h01 = -0.03125 + 0.1875 = 0.15625, which is the result.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

} // namespace engine
