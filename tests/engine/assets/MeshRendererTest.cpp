/*
 * Checks who owns a renderer's materials and how its bounds are computed. Reading through the
 * shared accessors hands out the common material, while material() swaps in a private copy on
 * first use that later calls return again. Bounds come from the mesh and the node's transform
 * together.
 */
#include "engine/assets/MeshRenderer.h"

#include "engine/core/Node.h"

#include <gtest/gtest.h>

using engine::Material;
using engine::MeshRenderer;

namespace {

TEST(MeshRenderer, CopyingAccessorsMakeOwnCopiesOnceAndLeaveTheSharedOnesAlone) {
    auto node = engine::Node::createDetached("Part");
    auto shared = std::make_shared<Material>("Paint");
    auto* a = node->addComponent<MeshRenderer>();
    a->setSharedMaterials({shared, shared});
    auto other = engine::Node::createDetached("Other");
    auto* b = other->addComponent<MeshRenderer>();
    b->setSharedMaterial(shared);

    auto mine = a->material();
    EXPECT_NE(mine, shared);
    EXPECT_EQ(mine->name, "Paint (Instance)");
    mine->color.a = 0.25f;
    EXPECT_EQ(shared->color.a, 1.0f) << "other users keep the original";
    EXPECT_EQ(a->materials()[0], mine) << "later reads return the same copies";
    EXPECT_EQ(a->material()->name, "Paint (Instance)") << "no second suffix";
    EXPECT_EQ(b->sharedMaterial(), shared);

    // A copy of the node starts from the copies it was made from, but edits its own.
    auto clone = engine::Node::cloneDetached(*node);
    auto* c = clone->getComponent<MeshRenderer>();
    // Cloning does not copy the material: both renderers point at mine until the clone's first
    // material() call makes its own.
    EXPECT_EQ(c->sharedMaterial(), mine);
    c->material()->color.a = 0.75f;
    EXPECT_EQ(mine->color.a, 0.25f);
    EXPECT_EQ(c->material()->name, "Paint (Instance)");
}

TEST(MeshRenderer, WorldBoundsFollowTheTransform) {
    auto node = engine::Node::createDetached("Box");
    auto mesh = std::make_shared<engine::MeshData>();
    mesh->positions = {{-1, -1, -1}, {1, 1, 1}};
    // The bounds are stored separately from the positions and have to be recalculated after these
    // are set.
    mesh->recalculateBounds();
    auto* r = node->addComponent<MeshRenderer>();
    // Without a mesh the bounds are empty.
    EXPECT_TRUE(r->worldBounds().empty());
    r->mesh = mesh;
    node->transform.setLocalPosition({10, 0, 0});
    node->transform.setLocalScale({2, 1, 1});
    const auto b = r->worldBounds();
    // Scale applies before position: x runs from -1 * 2 + 10 = 8 to 1 * 2 + 10 = 12, while y and z
    // keep -1 to 1.
    EXPECT_EQ(b.min, engine::Vec3(8, -1, -1));
    EXPECT_EQ(b.max, engine::Vec3(12, 1, 1));
}

} // namespace
