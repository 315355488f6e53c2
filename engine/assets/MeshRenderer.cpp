/*
 * Manages which materials a renderer's slots point to and computes its world box. The flag
 * mInstanced says whether the slots are the renderer's own: setting shared materials clears it,
 * setMaterials() sets it, and the first materials() call after a clear copies the filled slots and
 * sets it again. material() goes through materials(), so even asking for one slot copies the
 * others too.
 */
#include "engine/assets/MeshRenderer.h"

#include "engine/core/Node.h"

namespace engine {

namespace {
const std::string INSTANCE_SUFFIX = " (Instance)";

// The size test comes first because size() is unsigned: for a shorter name the subtraction would
// wrap.
bool endsWithSuffix(const std::string& name) {
    return name.size() >= INSTANCE_SUFFIX.size() &&
           name.compare(name.size() - INSTANCE_SUFFIX.size(), INSTANCE_SUFFIX.size(), INSTANCE_SUFFIX) == 0;
}
} // namespace

// A copy starts with shared slots: if it kept the "own copies" mark it would edit the original's copies.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour<MeshRenderer>(other), mesh(other.mesh), castShadows(other.castShadows),
      receiveShadows(other.receiveShadows), mMaterials(other.mMaterials) {}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    mMaterials = std::move(materials);
    mInstanced = false;
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (mMaterials.empty()) {
        mMaterials.push_back(std::move(material));
    } else {
        mMaterials.front() = std::move(material);
    }
    // The mark covers all slots, so copies made earlier in the others are copied once more by the
    // next materials().
    mInstanced = false;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    if (!mInstanced) {
        for (auto& slot : mMaterials) {
            if (!slot) {
                continue;
            }
            // Two slots sharing one material end up with two separate copies.
            auto copy = std::make_shared<Material>(*slot);
            // A copy of a copy (a clone's slots) keeps a single suffix.
            if (!endsWithSuffix(copy->name)) {
                copy->name += INSTANCE_SUFFIX;
            }
            slot = std::move(copy);
        }
        mInstanced = true;
    }
    return mMaterials;
}

std::shared_ptr<Material> MeshRenderer::material() {
    const auto& m = materials();
    return m.empty() ? nullptr : m.front();
}

void MeshRenderer::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
    mMaterials = std::move(materials);
    mInstanced = true;
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) {
        return {};
    }
    return mesh->bounds.transformed(transform().localToWorld());
}

} // namespace engine
