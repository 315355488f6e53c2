/*
 * Edits a line's points and decides whether its material is shared or its own. Assigning a shared
 * material ends any private copy, and the next material() call makes a new one.
 */
#include "engine/render/LineRenderer.h"

namespace engine {

namespace {
constexpr std::string_view INSTANCE_SUFFIX = " (Instance)";
}

// A copy of a line starts from the shared material again, like a copied mesh renderer.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Behaviour<LineRenderer>(other), positions(other.positions), useWorldSpace(other.useWorldSpace),
      loop(other.loop), startWidth(other.startWidth), endWidth(other.endWidth), startColor(other.startColor),
      endColor(other.endColor), mMaterial(other.mMaterial) {}

void LineRenderer::setPosition(int index, Vec3 position) {
    // An index outside the list is ignored; the list never grows here.
    if (index >= 0 && index < positionCount()) {
        positions[static_cast<std::size_t>(index)] = position;
    }
}

void LineRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    mMaterial = std::move(material);
    mInstanced = false;
}

std::shared_ptr<Material> LineRenderer::material() {
    // Without a material this returns null and the flag stays unset.
    if (!mInstanced && mMaterial) {
        auto copy = std::make_shared<Material>(*mMaterial);
        // Copying a material that is already an instance keeps its name, so "Rope (Instance)" does
        // not gain a second suffix.
        if (!copy->name.ends_with(INSTANCE_SUFFIX)) {
            copy->name += INSTANCE_SUFFIX;
        }
        mMaterial = std::move(copy);
        mInstanced = true;
    }
    return mMaterial;
}

} // namespace engine
