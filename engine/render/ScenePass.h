#pragma once

#include "engine/assets/Material.h"
#include "engine/render/EffectPainter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SurfacePainter.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

class DrawResources;
class RenderTarget;
struct SceneContent;

// One camera's picture of the scene: its clip planes fitted to what it sees, the clear and the studio
// backdrop (or the AR background), the opaque surfaces and their ground shadow, the see-through surfaces,
// lines and particles from the farthest to the nearest, and the vignette.
class ScenePass {
public:
    explicit ScenePass(std::shared_ptr<const StudioEnvironment> environment = nullptr);

    // Draws into target (bound on return) and returns the view the picture was drawn with.
    RenderView draw(DrawResources& resources, const Camera& camera, const SceneContent& content,
                    const StudioLighting& lighting, const RenderTarget& target, int& drawCalls);

    SurfacePainter& surfaces() { return mSurfaces; }

private:
    // A see-through thing to draw, sorted by distance.
    struct Blended {
        enum class Kind { Mesh, Line, Particles };
        float distance = 0.0f;
        Kind kind = Kind::Mesh;
        std::size_t index = 0;
        Bounds bounds;
    };

    SurfaceLook lookFor(const Material& m);
    // Sorts the content into opaque and blended things for a camera at camPos.
    void collect(const SceneContent& content, Vec3 camPos);
    // The camera's view with its clip planes fitted to the collected things.
    RenderView viewFor(const Camera& camera) const;

    SurfacePainter mSurfaces;
    EffectPainter mEffects;
    Material mDefaultMaterial{"Default-Material"};
    std::set<std::string, std::less<>> mWarnedShaders;
    // Per camera.
    std::vector<MeshItem> mOpaque;
    std::vector<MeshItem> mBlendedMeshes;
    std::vector<Blended> mBlended;
    Bounds mOpaqueBounds; // of the opaque surfaces that cast a ground shadow
};

} // namespace engine
