#pragma once

#include "engine/assets/Material.h"
#include "engine/assets/MeshData.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

// Draws a shared mesh with one material slot per sub-mesh. The component's enabled flag is its visibility.
//
// Material slots are shared (several renderers, and the archive that made them, hold the same materials)
// until the copying accessors are used: material() and materials() replace the slots by copies of their own
// the first time, named after the original with " (Instance)" appended, so that changing them leaves the
// other users alone. sharedMaterial()/sharedMaterials() return the slots unchanged.
class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

    std::shared_ptr<const MeshData> mesh;
    bool castShadows = true;
    bool receiveShadows = true;

    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return mMaterials; }
    [[nodiscard]] std::shared_ptr<Material> sharedMaterial() const {
        return mMaterials.empty() ? nullptr : mMaterials.front();
    }
    // Replaces every slot; the new slots are shared again.
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    void setSharedMaterial(std::shared_ptr<Material> material);

    // The renderer's own copies (made on first use).
    const std::vector<std::shared_ptr<Material>>& materials();
    std::shared_ptr<Material> material();
    // Assigning an array replaces every slot; the renderer treats the given materials as its own.
    void setMaterials(std::vector<std::shared_ptr<Material>> materials);

    // Mesh bounds in world space; empty without a mesh.
    [[nodiscard]] Bounds worldBounds() const;

private:
    std::vector<std::shared_ptr<Material>> mMaterials;
    bool mInstanced = false;
};

} // namespace engine
