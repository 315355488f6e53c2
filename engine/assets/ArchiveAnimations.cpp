#include "engine/assets/ArchiveAnimations.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace engine {

namespace {

using Samples = AnimationChannelSamples;

constexpr const char* AXES = "xyz";
// How far a key may stray from its axis and still count as a turn about it (a quaternion component).
constexpr float OFF_AXIS = 1e-4f;

float slope(const std::vector<float>& t, const std::vector<float>& v, std::size_t a, std::size_t b) {
    const float span = t[b] - t[a];
    return span > 0.0f ? (v[b] - v[a]) / span : 0.0f;
}

// A curve through the keys, interpolating as glTF says between them. tangents, when given, are the cubic
// spline's in- and out-tangents per key (value per second).
Curve keyed(const std::vector<float>& times, const std::vector<float>& values, Samples::Interpolation mode,
            const std::vector<std::pair<float, float>>* tangents) {
    std::vector<Keyframe> keys(times.size());
    const std::size_t n = times.size();
    for (std::size_t i = 0; i < n; ++i) {
        Keyframe& k = keys[i];
        k.time = times[i];
        k.value = values[i];
        switch (mode) {
        case Samples::Interpolation::Step:
            k.outTangent = std::numeric_limits<float>::infinity();
            break;
        case Samples::Interpolation::CubicSpline:
            if (tangents != nullptr) {
                k.inTangent = (*tangents)[i].first;
                k.outTangent = (*tangents)[i].second;
                break;
            }
            // Without tangents of its own (a rotation), the curve runs smoothly through its neighbours.
            k.inTangent = k.outTangent = slope(times, values, i > 0 ? i - 1 : i, i + 1 < n ? i + 1 : i);
            break;
        case Samples::Interpolation::Linear:
            // Both tangents of a segment equal its slope: the Hermite segment is the straight line.
            k.inTangent = i > 0 ? slope(times, values, i - 1, i) : 0.0f;
            k.outTangent = i + 1 < n ? slope(times, values, i, i + 1) : 0.0f;
            break;
        }
    }
    return Curve(std::move(keys));
}

// The keys' own values (a cubic spline stores in-tangent, value, out-tangent per key).
Vec4 keyValue(const Samples& c, std::size_t i) {
    return c.interpolation == Samples::Interpolation::CubicSpline ? c.values[3 * i + 1] : c.values[i];
}

std::string checkSamples(const Samples& c, std::size_t nodeCount) {
    if (c.node < 0 || static_cast<std::size_t>(c.node) >= nodeCount) {
        return "drives no node of the archive";
    }
    if (c.times.empty()) {
        return "has no keys";
    }
    const std::size_t perKey = c.interpolation == Samples::Interpolation::CubicSpline ? 3 : 1;
    if (c.values.size() != c.times.size() * perKey) {
        return "has a different number of values than of key times";
    }
    for (std::size_t i = 0; i < c.times.size(); ++i) {
        if (!std::isfinite(c.times[i]) || c.times[i] < 0.0f || (i > 0 && c.times[i] < c.times[i - 1])) {
            return "has key times that are not increasing";
        }
    }
    for (const Vec4& v : c.values) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w)) {
            return "has values that are not numbers";
        }
    }
    return {};
}

// The one local axis every key turns about (0 x, 1 y, 2 z), or -1. Keys without any turn fit every axis.
int hingeAxis(const Samples& c) {
    int axis = -1;
    for (std::size_t i = 0; i < c.times.size(); ++i) {
        const Vec4 q = keyValue(c, i);
        for (int a = 0; a < 3; ++a) {
            if (std::abs(q[a]) <= OFF_AXIS) {
                continue;
            }
            if (axis != -1 && axis != a) {
                return -1;
            }
            axis = a;
        }
    }
    return axis == -1 ? 2 : axis;
}

} // namespace

void ArchiveAnimations::setHierarchy(std::vector<int> parents, std::vector<std::string> names) {
    mParents = std::move(parents);
    mNames = std::move(names);
}

std::vector<std::string> ArchiveAnimations::names() const {
    std::vector<std::string> out;
    for (const auto& [name, tracks] : mClips) {
        (void)tracks;
        out.push_back(name);
    }
    return out;
}

void ArchiveAnimations::add(const std::string& name, const std::vector<AnimationChannelSamples>& channels,
                            std::vector<std::string>& warnings) {
    std::vector<Track>& tracks = mClips[name];
    for (std::size_t ci = 0; ci < channels.size(); ++ci) {
        const Samples& c = channels[ci];
        if (auto e = checkSamples(c, mParents.size()); !e.empty()) {
            warnings.push_back(fmt::format("animation \"{}\": channel {} {}; it is skipped", name, ci, e));
            continue;
        }
        const std::size_t n = c.times.size();
        const bool cubic = c.interpolation == Samples::Interpolation::CubicSpline;
        if (c.path == Samples::Path::Rotation) {
            const int axis = hingeAxis(c);
            if (axis < 0) {
                warnings.push_back(
                    fmt::format("animation \"{}\": channel {} turns node \"{}\" about more than "
                                "one axis, which is not played; it is skipped",
                                name, ci, mNames[static_cast<std::size_t>(c.node)]));
                continue;
            }
            std::vector<float> angles(n);
            for (std::size_t i = 0; i < n; ++i) {
                Vec4 q = keyValue(c, i);
                const float length = std::sqrt(q[axis] * q[axis] + q.w * q.w);
                float a = length > 0.0f ? 2.0f * std::atan2(q[axis], q.w) * math::RAD2DEG : 0.0f;
                // The same turn may be written either way round the circle; keys follow on from each other.
                if (i > 0) {
                    while (a - angles[i - 1] > 180.0f) {
                        a -= 360.0f;
                    }
                    while (a - angles[i - 1] < -180.0f) {
                        a += 360.0f;
                    }
                }
                angles[i] = a;
            }
            for (int other = 0; other < 3; ++other) {
                if (other != axis) {
                    tracks.push_back(
                        {c.node, fmt::format("rotation.{}", AXES[other]), Curve::constant(0.0f)});
                }
            }
            tracks.push_back({c.node, fmt::format("rotation.{}", AXES[axis]),
                              keyed(c.times, angles, c.interpolation, nullptr)});
            continue;
        }
        const char* property = c.path == Samples::Path::Translation ? "position" : "scale";
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<float> values(n);
            std::vector<std::pair<float, float>> tangents(cubic ? n : 0);
            for (std::size_t i = 0; i < n; ++i) {
                values[i] = keyValue(c, i)[axis];
                if (cubic) {
                    tangents[i] = {c.values[3 * i][axis], c.values[3 * i + 2][axis]};
                }
            }
            tracks.push_back({c.node, fmt::format("{}.{}", property, AXES[axis]),
                              keyed(c.times, values, c.interpolation, cubic ? &tangents : nullptr)});
        }
    }
}

std::optional<std::string> ArchiveAnimations::pathBelow(int node, int from) const {
    std::string path;
    for (int n = node; n != from; n = mParents[static_cast<std::size_t>(n)]) {
        if (n < 0) {
            return std::nullopt;
        }
        const std::string& name = mNames[static_cast<std::size_t>(n)];
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

std::optional<AnimationClip> ArchiveAnimations::clip(std::string_view name, int from,
                                                     std::vector<std::string>* outside) const {
    auto it = mClips.find(name);
    if (it == mClips.end()) {
        return std::nullopt;
    }
    AnimationClip clip;
    for (const Track& t : it->second) {
        auto path = from >= 0 && static_cast<std::size_t>(from) < mParents.size() ? pathBelow(t.node, from)
                                                                                  : std::nullopt;
        if (!path) {
            const std::string& missed = mNames[static_cast<std::size_t>(t.node)];
            if (outside != nullptr && std::find(outside->begin(), outside->end(), missed) == outside->end()) {
                outside->push_back(missed);
            }
            continue;
        }
        clip.tracks.push_back({*path, t.property, t.curve});
    }
    return clip;
}

} // namespace engine
