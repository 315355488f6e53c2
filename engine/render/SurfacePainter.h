#pragma once

#include "engine/assets/Material.h"
#include "engine/assets/MeshData.h"
#include "engine/render/EnvironmentMap.h"
#include "engine/render/ShaderLibrary.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {

class DrawResources;
class Light;
class MeshRenderer;
class ShaderProgram;
struct RenderView;
struct StudioLighting;

// Which program and blending a material gets.
struct SurfaceLook {
    ShaderInfo info;
    bool transparent = false;
};

// One sub-mesh of a mesh renderer with its material, as a camera draws it.
struct MeshItem {
    const MeshRenderer* renderer = nullptr;
    const MeshData* mesh = nullptr;
    SubMesh range;
    std::shared_ptr<Material> material; // null: the default material
    Mat4 model{1.0f};
    Bounds worldBounds;
    SurfaceLook look;
    float distance = 0.0f; // of the bounds' centre from the camera
};

// Draws mesh renderers with their materials' programs: the lit program with the scene's lights (or the
// studio's default ones) and the studio environment, unlit, particle and shadow-receiving surfaces.
// Everything that is the same for a camera's whole picture is set once per program and camera.
class SurfacePainter {
public:
    explicit SurfacePainter(std::shared_ptr<const StudioEnvironment> environment = nullptr);

    // Starts a camera's picture; the arguments must outlive the draws that follow.
    void begin(const RenderView& view, const StudioLighting& lighting, const std::vector<Light*>& lights);
    // Returns false when there was nothing to draw.
    bool draw(DrawResources& resources, const MeshItem& item, const Material& fallback);

    // The studio environment, made on first use.
    const StudioEnvironment& environment();

    void forget() { mMap.forget(); }
    void destroy() { mMap.destroy(); }

private:
    ShaderProgram& program(DrawResources& resources, ShaderKind kind);
    void setCameraUniforms(ShaderProgram& p, bool lit);

    std::shared_ptr<const StudioEnvironment> mEnvironment;
    EnvironmentMap mMap;
    const RenderView* mView = nullptr;
    const StudioLighting* mLighting = nullptr;
    const std::vector<Light*>* mLights = nullptr;
    // Which programs have this camera's uniforms: lit with and without the map, unlit, particle, shadow.
    std::array<bool, 5> mPrepared{};
};

} // namespace engine
