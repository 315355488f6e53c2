/*
 * Gives one material of the node's mesh renderer its own texture, metallic and smoothness values.
 * The archive reader fills the fields and may pick the material by name; start() then settles the
 * material and the texture, and writes to the renderer's copy of that material. Each missing piece
 * before that write ends start() without changing a material.
 */
#include "app/viewer/MaterialTexture.h"

#include "app/content/AssetBundleAPI.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/assets/Material.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace app {

// The texture comes by index ("texture") and the material by name ("mat"): one of the renderer's own
// slots on the node.
SHOWCASE_ARCHIVE_READER(MaterialTexture, [](MaterialTexture& c, engine::ComponentFields& f) {
    c.textureIndex = f.integer("texture", -1);
    engine::readField(f, "metallic", c.metallic);
    engine::readField(f, "smoothness", c.smoothness);
    const std::string name = f.string("mat");
    if (auto* renderer = c.node().getComponent<engine::MeshRenderer>();
        renderer != nullptr && !name.empty()) {
        // The first slot with this name wins; with no match mat stays unset, and start() falls
        // back to the renderer's shared material.
        for (const auto& m : renderer->sharedMaterials()) {
            if (m != nullptr && m->name == name) {
                c.mat = m;
                break;
            }
        }
    }
});

void MaterialTexture::start() {
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        engine::Log::warning("MaterialTexture: " + node().name + " has no mesh renderer");
        return;
    }
    if (mat == nullptr) {
        mat = renderer->sharedMaterial();
    }
    if (mat == nullptr) {
        return;
    }
    // A texture that is already set wins over the index. An index past the end of the list leaves
    // the texture null, and that null is what the material then receives.
    if (texture == nullptr && textureIndex >= 0) {
        auto* loader = AssetBundleAPI::Instance();
        if (loader != nullptr && loader->ActiveAssetBundle != nullptr) {
            const auto& textures = loader->ActiveAssetBundle->textures();
            if (static_cast<std::size_t>(textureIndex) < textures.size()) {
                texture = textures[static_cast<std::size_t>(textureIndex)];
            }
        }
    }
    // The copy is recognised only by its name: for a material named "Steel", the slot named "Steel
    // (Instance)" is sought.
    const std::string wanted = mat->name + " (Instance)";
    for (const auto& m : renderer->materials()) {
        if (m != nullptr && m->name == wanted) {
            instanceMat = m;
            break;
        }
    }
    if (instanceMat == nullptr) {
        return;
    }
    instanceMat->mainTexture = texture;
    instanceMat->smoothness = smoothness;
    instanceMat->metallic = metallic;
}

void MaterialTexture::onDestroy() {
    instanceMat.reset();
}

} // namespace app
