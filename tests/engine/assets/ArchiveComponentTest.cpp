/*
 * Sends one JSON entry through the factory that the declaration macro registers and checks that
 * the fields arrive with their C++ types. Control runs in two steps: the factory adds the
 * component to a node, and a later resolve turns the names in the entry into pointers. The checks
 * on references hold only after both steps.
 */
#include "engine/assets/ArchiveComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// A component with a field of every kind a declaration reads, declared as the app's components are.
struct Fields : engine::Behaviour<Fields> {
    float number = 1.0f;
    int count = 2;
    bool flag = false;
    std::string text = "default";
    engine::Vec2 v2{0.0f};
    engine::Vec3 v3{0.0f};
    engine::Color tint{1.0f};
    std::vector<float> numbers;
    std::vector<std::string> names;
    std::vector<engine::Color> colors;
    engine::Node* other = nullptr;
    std::vector<Fields*> others;
};

// A name in this list is both the member and the JSON key that the entry below uses for it.
SHOWCASE_ARCHIVE_COMPONENT(Fields, number, count, flag, text, v2, v3, tint, numbers, names, colors, other,
                           others);

} // namespace

TEST(ArchiveComponent, DeclaredFieldsAreReadByTheirNamesAndTypes) {
    const auto* factory = engine::ComponentRegistry::declared().find("Fields");
    ASSERT_NE(factory, nullptr) << "the declaration beside the class registers the type under its name";
    auto root = engine::Node::createDetached("Root");
    engine::Node* child = engine::Node::create("Child", root.get());
    // The child needs a Fields of its own, because the entry's "others" list names it and expects
    // a component pointer back.
    child->addComponent<Fields>();
    const json entry = {{"type", "Fields"},      {"number", 2.5},     {"flag", true},
                        {"text", "x"},           {"v2", {1, 2}},      {"v3", {1, 2, 3}},
                        {"tint", "#FF0000"},     {"numbers", {1, 2}}, {"names", {"a", "b"}},
                        {"colors", {"#00FF00"}}, {"other", "Child"},  {"others", {"Child", ""}}};
    // This object has to outlive the factory call, as resolve is made on it afterwards.
    engine::ComponentFields fields(entry, "Root");
    (*factory)(*root, fields);
    fields.resolve(*root);
    const auto* c = root->getComponent<Fields>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->number, 2.5f);
    EXPECT_EQ(c->count, 2) << "an absent field keeps the default";
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->text, "x");
    EXPECT_EQ(c->v2, engine::Vec2(1, 2));
    EXPECT_EQ(c->v3, engine::Vec3(1, 2, 3));
    EXPECT_EQ(c->tint, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(c->numbers, (std::vector<float>{1, 2}));
    EXPECT_EQ(c->names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(c->colors.size(), 1U);
    EXPECT_EQ(c->colors[0], engine::Color(0, 1, 0, 1));
    EXPECT_EQ(c->other, child);
    // The empty name stands for the root itself, so {"Child", ""} gives the child's component and
    // then the one the factory added to the root.
    EXPECT_EQ(c->others, (std::vector<Fields*>{child->getComponent<Fields>(), root->getComponent<Fields>()}));
}
