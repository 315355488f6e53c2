#pragma once

#include "engine/assets/Material.h"
#include "engine/assets/MeshData.h"
#include "engine/assets/Texture.h"
#include "engine/core/Node.h"
#include "engine/core/Result.h"
#include "engine/store/FileSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ArchiveAnimations;
class ComponentRegistry;

// Bounds on what one archive may make the loader allocate; anything over a limit refuses the archive.
struct ArchiveLimits {
    std::int64_t maxBytes = 512LL * 1024 * 1024;
    std::size_t maxNodes = 65536;
    std::size_t maxMeshes = 16384;
    std::size_t maxPrimitives = 65536;
    std::size_t maxMaterials = 4096;
    std::size_t maxImages = 1024;
    std::size_t maxAccessors = 262144;
    std::int64_t maxImagePixels = 16LL * 1024 * 1024;
    std::int64_t maxTotalImagePixels = 128LL * 1024 * 1024;
    std::int64_t maxVertices = 16LL * 1024 * 1024; // per mesh
    std::int64_t maxIndices = 48LL * 1024 * 1024;  // per mesh
    int maxDepth = 128;
    std::size_t maxComponentsPerNode = 256;
    std::int64_t maxAnimationKeys = 1LL << 20; // all channels together
};

// One model archive: a binary glTF file (.glb) whose scenes' root nodes are its assets.
//
// Only data inside the file is used: buffers and images must be embedded (the binary chunk or data URIs);
// a reference to any other file refuses the archive. Coordinates are taken as they are, in the engine's
// frame (left-handed, y up, z forward), so front faces are the ones wound clockwise seen from the front
// (the same index order glTF calls counter-clockwise). Roughness becomes smoothness = 1 - roughness. A
// material's extras may name a shader: {"shader": "Custom/SpecialTransparent"}.
//
// Opening (parsing, decoding images, building meshes and materials) may run on any thread. Templates, with
// the components listed in node extras ("components": [{"type": ..., field: value, ...}]), are built on the
// main thread by the first loadAsset() of a name. Animations are read into clips of the engine's animator
// (ArchiveAnimations), which a component's entry names.
class ModelArchive {
public:
    ~ModelArchive();
    ModelArchive(const ModelArchive&) = delete;
    ModelArchive& operator=(const ModelArchive&) = delete;

    [[nodiscard]] static Result<std::shared_ptr<ModelArchive>> open(std::string bytes,
                                                                    const ArchiveLimits& limits = {});
    [[nodiscard]] static Result<std::shared_ptr<ModelArchive>> openFile(const fs::Path& path,
                                                                        const ArchiveLimits& limits = {});

    // Roots of the scenes, in archive order.
    [[nodiscard]] const std::vector<std::string>& assetNames() const { return mAssetNames; }
    // The template of an asset (owned by the archive, detached); null when there is none or after unload().
    // The registry makes the components its nodes' extras name (the application's: app.components()).
    Node* loadAsset(std::string_view name, const ComponentRegistry& registry);
    std::vector<Node*> loadAllAssets(const ComponentRegistry& registry);

    // Frees the templates, meshes, materials and textures. Copies made from templates keep what they share.
    void unload();
    [[nodiscard]] bool loaded() const { return mLoaded; }

    [[nodiscard]] std::int64_t byteCount() const { return mByteCount; }
    // The name the cache knows it by (empty when opened directly).
    [[nodiscard]] const std::string& name() const { return mName; }
    void setName(std::string name) { mName = std::move(name); }

    // What opening skipped (opening may run off the main thread, so it does not log).
    [[nodiscard]] const std::vector<std::string>& warnings() const { return mWarnings; }

    [[nodiscard]] const std::vector<std::shared_ptr<const MeshData>>& meshes() const { return mMeshes; }
    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& materials() const { return mMaterials; }
    [[nodiscard]] const std::vector<std::shared_ptr<Texture>>& textures() const { return mTextures; }
    // The glTF animations, as clips for the animators its components declare (Animator entries name them).
    [[nodiscard]] const ArchiveAnimations& animations() const;

private:
    friend class ArchiveCache;
    struct Data;
    ModelArchive();
    Node* build(std::size_t assetIndex, const ComponentRegistry& registry);

    std::unique_ptr<Data> mData;
    std::vector<std::string> mAssetNames;
    std::vector<int> mAssetNodes;
    std::map<std::size_t, std::unique_ptr<Node>> mTemplates;
    std::vector<std::shared_ptr<const MeshData>> mMeshes;
    // Per glTF mesh: the material of each of its sub-meshes.
    std::vector<std::vector<std::shared_ptr<Material>>> mMeshMaterials;
    std::vector<std::shared_ptr<Material>> mMaterials;
    std::vector<std::shared_ptr<Texture>> mTextures;
    std::int64_t mByteCount = 0;
    std::size_t mMaxComponentsPerNode = 256;
    std::string mName;
    std::vector<std::string> mWarnings;
    bool mLoaded = true;
};

} // namespace engine
