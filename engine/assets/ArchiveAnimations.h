#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One animation channel of a model archive as it was sampled: the archive node it drives, which of its
// properties, how its keys interpolate, and the keys (xyz, or xyzw for rotations; a cubic spline keeps
// three values per key: in-tangent, value, out-tangent).
struct AnimationChannelSamples {
    enum class Path { Translation, Rotation, Scale };
    enum class Interpolation { Linear, Step, CubicSpline };

    int node = -1;
    Path path = Path::Rotation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;
    std::vector<Vec4> values;
};

// The animations of a model archive, turned into clips the engine's animator plays. A clip keeps the archive
// node each track drives, so that an animator on any node above those nodes can play it with paths relative
// to itself.
//
// The animator's tracks are single numbers, so positions and scales become one track per axis, and a
// rotation is played when every key of it turns about one local axis (a hinge, a turntable): it becomes the
// Euler angle about that axis, unwrapped from key to key, with the other two angles held at zero. Rotations
// about other axes are left out with a warning. Cubic spline rotations lose their tangents (the angle
// curve's tangents are taken from the neighbouring keys).
class ArchiveAnimations {
public:
    // The archive's hierarchy: each node's parent (-1 for a root) and name.
    void setHierarchy(std::vector<int> parents, std::vector<std::string> names);

    // Converts one animation; channels that cannot be played are skipped, each with a warning.
    void add(const std::string& name, const std::vector<AnimationChannelSamples>& channels,
             std::vector<std::string>& warnings);

    [[nodiscard]] bool empty() const { return mClips.empty(); }
    [[nodiscard]] bool has(std::string_view name) const { return mClips.find(name) != mClips.end(); }
    [[nodiscard]] std::vector<std::string> names() const;

    // The clip with each track's path relative to the archive node `from`; nullopt when there is no clip of
    // that name. Tracks of nodes outside from's subtree cannot be reached from it: they are left out and
    // their nodes' names listed in outside.
    [[nodiscard]] std::optional<AnimationClip> clip(std::string_view name, int from,
                                                    std::vector<std::string>* outside = nullptr) const;

private:
    struct Track {
        int node = -1;
        std::string property;
        Curve curve;
    };
    // The path of names from `from` (exclusive) down to node; nullopt when node is not below from.
    [[nodiscard]] std::optional<std::string> pathBelow(int node, int from) const;

    std::map<std::string, std::vector<Track>, std::less<>> mClips;
    std::vector<int> mParents;
    std::vector<std::string> mNames;
};

} // namespace engine
