// The glTF animations of a model archive, read into the animator's clips: hinges, slides and scales keyed
// linearly, stepped or on cubic splines, addressed from the node that plays them, and what cannot be played.

#include "engine/assets/ArchiveAnimations.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Log.h"
#include "tests/engine/assets/GlbBuilder.h"

#include <cmath>
#include <gtest/gtest.h>

using engine::AnimationClip;
using nlohmann::json;

namespace {

// A turn of `degrees` about a unit axis, as glTF writes it (x, y, z, w).
std::vector<float> turn(float degrees, int axis) {
    const float half = degrees * 0.5f * static_cast<float>(M_PI) / 180.0f;
    std::vector<float> q{0.0f, 0.0f, 0.0f, std::cos(half)};
    q[static_cast<std::size_t>(axis)] = std::sin(half);
    return q;
}

struct Channel {
    int node;
    const char* path;
    const char* interpolation;
    std::vector<float> times;
    std::vector<float> values; // flattened
    const char* type;
};

// Box (root) -> Lid, Slider; Slider -> Knob. Each animation is a list of channels.
std::string boxArchive(const std::vector<std::pair<std::string, std::vector<Channel>>>& animations,
                       const json& lidComponents = json::array()) {
    test::GlbBuilder b;
    const int knob = b.addNode({{"name", "Knob"}});
    const int slider = b.addNode({{"name", "Slider"}, {"children", {knob}}});
    const int lid = b.addNode({{"name", "Lid"}, {"extras", {{"components", lidComponents}}}});
    const int box = b.addNode({{"name", "Box"}, {"children", {lid, slider}}});
    b.addScene({box});
    for (const auto& [name, channels] : animations) {
        json animation = {{"name", name}, {"channels", json::array()}, {"samplers", json::array()}};
        for (const Channel& c : channels) {
            const int input =
                b.addAccessor(b.addView(test::GlbBuilder::raw(c.times)), 5126, c.times.size(), "SCALAR");
            const std::size_t width = std::string(c.type) == "VEC4" ? 4 : 3;
            const int output = b.addAccessor(b.addView(test::GlbBuilder::raw(c.values)), 5126,
                                             c.values.size() / width, c.type);
            animation["samplers"].push_back(
                {{"input", input}, {"output", output}, {"interpolation", c.interpolation}});
            animation["channels"].push_back({{"sampler", animation["samplers"].size() - 1},
                                             {"target", {{"node", c.node}, {"path", c.path}}}});
        }
        b.doc["animations"].push_back(animation);
    }
    return b.build();
}

constexpr int LID = 2;
constexpr int SLIDER = 1;
constexpr int BOX = 3;

std::vector<float> join(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

const engine::AnimationTrack* track(const AnimationClip& clip, const std::string& path,
                                    const std::string& property) {
    for (const auto& t : clip.tracks) {
        if (t.path == path && t.property == property) {
            return &t;
        }
    }
    return nullptr;
}

} // namespace

TEST(ArchiveAnimations, HingesSlidesAndScalesBecomeTracksThatInterpolateAsKeyed) {
    // The lid swings 0 -> 170 -> 190 degrees; the last key is written the short way round (-170).
    const Channel hinge{
        LID,   "rotation", "LINEAR", {0.0f, 1.0f, 2.0f}, join({turn(0, 2), turn(170, 2), turn(-170, 2)}),
        "VEC4"};
    const Channel slide{SLIDER, "translation", "STEP", {0.0f, 0.5f}, {0, 0, 0, 1, 0, 2}, "VEC3"};
    // Cubic: in-tangent, value, out-tangent per key; the knob grows 1 -> 2 with flat ends.
    const Channel grow{
        0,     "scale", "CUBICSPLINE", {0.0f, 1.0f}, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0},
        "VEC3"};
    auto archive = engine::ModelArchive::open(boxArchive({{"Open", {hinge, slide, grow}}}));
    ASSERT_TRUE(archive) << archive.error();
    const auto& animations = (*archive)->animations();
    ASSERT_TRUE(animations.has("Open"));

    const auto clip = animations.clip("Open", BOX);
    ASSERT_TRUE(clip);
    const auto* angle = track(*clip, "Lid", "rotation.z");
    ASSERT_NE(angle, nullptr);
    EXPECT_NEAR(angle->curve.evaluate(0.5f), 85.0f, 1e-3f);
    EXPECT_NEAR(angle->curve.evaluate(1.5f), 180.0f, 1e-3f)
        << "the turn goes on through 180, not back through 0";
    ASSERT_NE(track(*clip, "Lid", "rotation.x"), nullptr) << "the other angles are held at zero";
    EXPECT_FLOAT_EQ(track(*clip, "Lid", "rotation.y")->curve.evaluate(1.0f), 0.0f);

    const auto* x = track(*clip, "Slider", "position.x");
    ASSERT_NE(x, nullptr);
    EXPECT_FLOAT_EQ(x->curve.evaluate(0.4f), 0.0f) << "a step holds the earlier key";
    EXPECT_FLOAT_EQ(x->curve.evaluate(0.6f), 1.0f);
    EXPECT_FLOAT_EQ(track(*clip, "Slider", "position.z")->curve.evaluate(0.6f), 2.0f);

    const auto* s = track(*clip, "Slider/Knob", "scale.y");
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->curve.evaluate(0.5f), 1.5f, 1e-4f);
    EXPECT_NEAR(s->curve.evaluate(0.1f), 1.028f, 1e-3f) << "flat tangents ease out of the first key";
    EXPECT_NEAR(clip->length(), 2.0f, 1e-6f);
}

TEST(ArchiveAnimations, ClipsAreAddressedFromThePlayingNodeAndOnlyReachItsSubtree) {
    const Channel hinge{LID, "rotation", "LINEAR", {0.0f, 1.0f}, join({turn(0, 0), turn(90, 0)}), "VEC4"};
    const Channel slide{SLIDER, "translation", "LINEAR", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0}, "VEC3"};
    auto archive = engine::ModelArchive::open(boxArchive({{"Open", {hinge, slide}}}));
    ASSERT_TRUE(archive) << archive.error();
    std::vector<std::string> outside;
    const auto clip = (*archive)->animations().clip("Open", LID, &outside);
    ASSERT_TRUE(clip);
    ASSERT_NE(track(*clip, "", "rotation.x"), nullptr) << "the lid's own tracks have the empty path";
    EXPECT_NEAR(track(*clip, "", "rotation.x")->curve.evaluate(1.0f), 90.0f, 1e-3f);
    EXPECT_EQ(track(*clip, "Slider", "position.x"), nullptr);
    EXPECT_EQ(outside, (std::vector<std::string>{"Slider"}));
    EXPECT_FALSE((*archive)->animations().clip("Shut", BOX)) << "no clip of that name";
}

TEST(ArchiveAnimations, WhatCannotBePlayedIsSkippedWithAWarning) {
    // A turn about a tilted axis, keys out of order, a morph target's weights, a sampler that is not there.
    std::vector<float> tilted{0.3f, 0.0f, 0.3f, 0.905f};
    const Channel wobble{LID, "rotation", "LINEAR", {0.0f, 1.0f}, join({turn(0, 2), tilted}), "VEC4"};
    const Channel backwards{SLIDER, "translation", "LINEAR", {1.0f, 0.5f}, {0, 0, 0, 1, 0, 0}, "VEC3"};
    const Channel weights{LID, "weights", "LINEAR", {0.0f}, {0, 0, 0}, "VEC3"};
    std::string bytes = boxArchive({{"Broken", {wobble, backwards, weights}}});
    auto archive = engine::ModelArchive::open(bytes);
    ASSERT_TRUE(archive) << archive.error() << ": an archive with broken animations still shows its model";
    const auto& warnings = (*archive)->warnings();
    auto warned = [&](const std::string& text) {
        return std::any_of(warnings.begin(), warnings.end(),
                           [&](const std::string& w) { return w.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(warned("more than one axis"));
    EXPECT_TRUE(warned("not increasing"));
    EXPECT_TRUE(warned("weights"));
    const auto clip = (*archive)->animations().clip("Broken", BOX);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->tracks.empty());

    engine::ArchiveLimits tight;
    tight.maxAnimationKeys = 2;
    const Channel three{SLIDER, "translation", "LINEAR", {0.0f, 1.0f, 2.0f}, {0, 0, 0, 1, 0, 0, 2, 0, 0},
                        "VEC3"};
    EXPECT_FALSE(engine::ModelArchive::open(boxArchive({{"Long", {three}}}), tight)) << "over the key limit";
}

TEST(ArchiveAnimations, AComponentEntryNamesItsClipAndItsMaterials) {
    const Channel hinge{LID, "rotation", "LINEAR", {0.0f, 1.0f}, join({turn(0, 1), turn(45, 1)}), "VEC4"};
    const json probe = json::array({{{"type", "Probe"}, {"clip", "Open"}, {"missing", "Shut"}}});
    auto archive = engine::ModelArchive::open(boxArchive({{"Open", {hinge}}}, probe));
    ASSERT_TRUE(archive) << archive.error();
    std::optional<AnimationClip> clip;
    std::optional<AnimationClip> missing;
    engine::ComponentRegistry registry;
    registry.add("Probe", [&](engine::Node&, engine::ComponentFields& f) {
        clip = f.clip("clip");
        missing = f.clip("missing");
    });
    engine::LogCapture log;
    ASSERT_NE((*archive)->loadAsset("Box", registry), nullptr);
    ASSERT_TRUE(clip);
    EXPECT_NE(track(*clip, "", "rotation.y"), nullptr) << "relative to the node the entry is on";
    EXPECT_FALSE(missing);
    EXPECT_TRUE(log.contains("no animation \"Shut\""));
}
