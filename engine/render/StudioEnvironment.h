#pragma once

#include "engine/core/Math.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {

// The light of a photo studio around the product, for image-based lighting: a room whose walls go from a
// light ceiling to a darker floor, with a few large softboxes around the set, fixed in the world (a camera
// that orbits the product sees the reflections slide over it, as in a real studio).
//
// It is held as three weights per direction, (floor, ceiling, panels), which the lit shader multiplies by
// the ground, sky and panel colours of the renderer's StudioLighting: the colours can change every frame
// and nothing here has to be computed again. Built once, in a few tens of milliseconds:
//   - a cube map of the weights whose smaller mip levels are prefiltered for rougher surfaces (GGX lobes,
//     the split-sum approximation): level i holds perceptual roughness i / (levels - 1);
//   - the light a diffuse surface receives, as nine spherical-harmonic coefficients per weight.
//
// Directions are in world axes (y up). Faces and texels follow OpenGL's cube-map layout, so they can be
// uploaded as they are.
class StudioEnvironment {
public:
    static constexpr int FACES = 6;
    static constexpr int SH_COEFFICIENTS = 9;

    explicit StudioEnvironment(int baseSize = 64, int levels = 5);

    // The default studio, built once for the process (when first asked for) and shared by every renderer
    // that is given none.
    [[nodiscard]] static std::shared_ptr<const StudioEnvironment> shared();

    // The studio's weights seen in direction d (a unit vector), unfiltered.
    [[nodiscard]] static Vec3 weights(Vec3 d);

    [[nodiscard]] int levels() const { return static_cast<int>(mLevels.size()); }
    [[nodiscard]] int size(int level) const { return mLevels[static_cast<std::size_t>(level)].size; }
    // RGB floats of one face of one level, rows from OpenGL's t = 0.
    [[nodiscard]] const std::vector<float>& face(int level, int face) const {
        return mLevels[static_cast<std::size_t>(level)].faces[static_cast<std::size_t>(face)];
    }

    // The prefiltered weights in direction d for a perceptual roughness in 0..1 (the nearest texel of the
    // two levels around it, blended), as the shader samples them.
    [[nodiscard]] Vec3 prefiltered(Vec3 d, float roughness) const;
    // Light per unit albedo (irradiance / pi) that reaches a diffuse surface with normal n.
    [[nodiscard]] Vec3 diffuse(Vec3 n) const;
    // The coefficients of diffuse(), with the basis constants folded in, in the order the lit shader
    // reads them: 1, y, z, x, xy, yz, 3z^2 - 1, xz, x^2 - y^2.
    [[nodiscard]] const std::array<Vec3, SH_COEFFICIENTS>& diffuseSh() const { return mSh; }

    // The unit direction through texel (x, y) of a face, at the texel's centre.
    [[nodiscard]] static Vec3 direction(int face, int size, float x, float y);

private:
    struct Level {
        int size = 0;
        std::array<std::vector<float>, FACES> faces;
    };
    // A light direction of a prefiltering lobe around +z, with its weight.
    struct Tap {
        Vec3 light;
        float weight;
    };
    [[nodiscard]] static std::vector<Tap> lobe(float roughness, int samples);
    void buildBase(int face);
    void prefilter(int level, int face, const std::vector<Tap>& taps);
    void projectSh();
    [[nodiscard]] Vec3 texel(int level, Vec3 d) const;

    std::vector<Level> mLevels;
    std::array<Vec3, SH_COEFFICIENTS> mSh{};
};

} // namespace engine
