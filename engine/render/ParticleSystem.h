#pragma once

#include "engine/assets/Material.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A minimal emitter: particles leave the node's position in a cone around its forward axis, fly straight at
// their start speed and fade out towards the end of their lifetime. Drawn as soft round sprites (or the
// material's texture) facing the camera, blended over the scene.
//
// play() starts emitting (restarting when stopped); stop() stops emitting and lets the living particles
// finish their lifetime. isPlaying() is true from play() until stop() (or until a non-looping system has
// run its duration and its last particle has died). The start colour applies to particles emitted from
// then on. Simulation runs in update() with the frame's delta time; runs are reproducible (fixed seed).
class ParticleSystem : public Behaviour<ParticleSystem> {
public:
    struct Particle {
        Vec3 position{0.0f}; // world space, or node space when !worldSpace
        Vec3 velocity{0.0f};
        Color color{1.0f};
        float size = 0.1f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.0f;      // seconds of emission per cycle
    float emissionRate = 20.0f; // particles per second
    float startLifetime = 1.5f;
    float startSpeed = 1.0f;
    float startSize = 0.1f;
    Color startColor{1.0f};
    float coneAngle = 15.0f; // half angle, degrees
    bool worldSpace = true;
    int maxParticles = 1000;
    // Optional texture (main texture) and blending (a "Particles/Additive" shader adds light).
    std::shared_ptr<Material> material;

    void play();
    void stop();
    [[nodiscard]] bool isPlaying() const { return mPlaying; }
    // Removes every living particle.
    void clear() { mParticles.clear(); }
    [[nodiscard]] const std::vector<Particle>& particles() const { return mParticles; }
    // Advances the simulation; update() calls it with the frame's delta time.
    void simulate(float seconds);

private:
    void awake() override;
    void update() override;
    void emitOne();
    float random01();

    std::vector<Particle> mParticles;
    bool mPlaying = false;
    bool mEmitting = false;
    float mCycleTime = 0.0f;
    float mEmitDebt = 0.0f;
    std::uint32_t mSeed = 0x9e3779b9u;
};

} // namespace engine
