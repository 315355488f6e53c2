/*
 * Feeds small JSON entries to the field reader and checks what each typed read returns. Values are
 * read at once, with the caller's fallback standing in for anything unusable. References work
 * differently: a read only notes the target variable, and resolve fills it in from the finished
 * node tree.
 */
#include "engine/assets/ComponentFields.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::ComponentFields;
using engine::Vec3;
using nlohmann::json;

namespace {

// Each reader gets the value under "v"; a value of the wrong kind keeps the fallback and warns.
struct IntegerCase {
    json value;
    int expected;
    bool warns;
};

TEST(ComponentFields, IntegersAcceptWholeNumbersOnly) {
    // 3.0 counts as whole, while 1e12 is whole but does not fit an int. Null is treated like an
    // absent field: it gives the fallback 9 without a warning.
    const IntegerCase cases[] = {{3, 3, false},  {3.0, 3, false}, {-7, -7, false}, {3.5, 9, true},
                                 {"3", 9, true}, {1e12, 9, true}, {true, 9, true}, {json(), 9, false}};
    for (const auto& c : cases) {
        // A new capture for each case keeps an earlier warning about "v" from satisfying a later
        // check.
        engine::LogCapture log;
        const json entry = {{"type", "T"}, {"v", c.value}};
        ComponentFields f(entry, "test");
        EXPECT_EQ(f.integer("v", 9), c.expected) << c.value.dump();
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "\"v\""), c.warns) << c.value.dump();
    }
}

struct ColorCase {
    json value;
    Color expected;
};

TEST(ComponentFields, ColoursFromHexOrLists) {
    const Color fallback{0.1f, 0.2f, 0.3f, 0.4f};
    // Hex pairs are divided by 255, so 80 becomes 128 / 255, and six digits imply an alpha of 1.
    // Lists need three or four numbers; two or five give the fallback.
    const ColorCase cases[] = {
        {"#FF8000", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"#ff000080", {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
        {json::array({0, 1, 0}), {0, 1, 0, 1}},
        {json::array({0, 1, 0, 0.5}), {0, 1, 0, 0.5f}},
        {"red", fallback},
        {"#GG0000", fallback},
        {json::array({1, 0}), fallback},
        {json::array({1, 0, 0, 1, 1}), fallback},
    };
    for (const auto& c : cases) {
        const json entry = {{"v", c.value}};
        ComponentFields f(entry, "test");
        EXPECT_TRUE(engine::math::approxEqual(f.color("v", fallback), c.expected)) << c.value.dump();
    }
}

struct VectorCase {
    json value;
    Vec3 expected;
};

TEST(ComponentFields, VectorsFromListsOrObjects) {
    const Vec3 fallback{9, 9, 9};
    // A vector is taken whole or not at all: one missing or non-numeric part gives the fallback
    // for all three components. The nested pairs with string keys become a JSON object, not a
    // list.
    const VectorCase cases[] = {
        {json::array({1, 2, 3}), {1, 2, 3}}, {{{"x", 1}, {"y", 2}, {"z", 3}}, {1, 2, 3}},
        {json::array({1, 2}), fallback},     {json::array({1, "2", 3}), fallback},
        {{{"x", 1}, {"y", 2}}, fallback},    {5, fallback},
    };
    for (const auto& c : cases) {
        const json entry = {{"v", c.value}};
        ComponentFields f(entry, "test");
        EXPECT_EQ(f.vec3("v", fallback), c.expected) << c.value.dump();
    }
}

TEST(ComponentFields, ReferencesToMissingNodesOrComponentsStayNullWithAWarning) {
    auto root = engine::Node::createDetached("Root");
    root->adopt(engine::Node::createDetached("Arm"));
    const json entry = {{"a", "Arm"}, {"b", "Leg"}, {"c", "Arm"}, {"list", {"Arm", "Nope", ""}}};
    ComponentFields f(entry, "test");
    // These variables must stay alive and in place until resolve, which writes to them long after
    // ref has returned.
    engine::Node* a = nullptr;
    engine::Node* b = nullptr;
    engine::Transform* c = nullptr;
    std::vector<engine::Node*> list;
    f.ref("a", a);
    f.ref("b", b);
    f.ref("c", c);
    f.refs("list", list);
    EXPECT_EQ(a, nullptr) << "resolved only after the tree is built";
    engine::LogCapture log;
    f.resolve(*root);
    EXPECT_EQ(a, root->find("Arm"));
    EXPECT_EQ(b, nullptr);
    // The target's type decides what a name yields: "Arm" gives the node for a and that node's
    // transform for c.
    EXPECT_EQ(c, &root->find("Arm")->transform);
    // A missing name leaves a null in its slot, so the later entries keep their positions, and the
    // empty name gives the root.
    EXPECT_EQ(list, (std::vector<engine::Node*>{root->find("Arm"), nullptr, root.get()}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Leg"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Nope"));
}

} // namespace
