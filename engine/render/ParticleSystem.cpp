/*
 * Advances a pool of particles by time steps: living ones age and move, expired ones are removed,
 * then new ones are emitted at the configured rate. Emission and playing are separate flags, so a
 * non-looping system still counts as playing while its last particles live.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::awake() {
    if (playOnAwake) {
        play();
    }
}

void ParticleSystem::play() {
    // Calling play() while already emitting does not restart the cycle.
    if (!mEmitting) {
        mCycleTime = 0.0f;
        mEmitDebt = 0.0f;
    }
    mPlaying = true;
    mEmitting = true;
}

void ParticleSystem::stop() {
    mPlaying = false;
    mEmitting = false;
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and the same sequence on every run.
    mSeed ^= mSeed << 13;
    mSeed ^= mSeed >> 17;
    mSeed ^= mSeed << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(mSeed >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::emitOne() {
    if (static_cast<int>(mParticles.size()) >= maxParticles) {
        return;
    }
    // A direction inside the cone, uniform over the cap's area.
    const float cosMax = std::cos(math::clamp(coneAngle, 0.0f, 180.0f) * math::DEG2RAD);
    // Picking the cosine evenly gives equal areas equal chances; picking the angle evenly would
    // crowd the axis. At 60 degrees cosMax is 0.5, so cosTheta lies between 0.5 and 1.
    const float cosTheta = 1.0f - random01() * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random01() * 2.0f * math::PI;
    const Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};

    Particle p;
    if (worldSpace) {
        p.position = transform().position();
        p.velocity = transform().rotation() * local * startSpeed;
    } else {
        p.velocity = local * startSpeed;
    }
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(0.01f, startLifetime);
    mParticles.push_back(p);
}

void ParticleSystem::simulate(float seconds) {
    if (seconds <= 0.0f) {
        return;
    }
    // Done before emission, so a new particle starts at age 0 and first moves in the next step.
    for (auto& p : mParticles) {
        p.age += seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(mParticles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (mEmitting) {
        mCycleTime += seconds;
        float emitFor = seconds;
        if (!loop && mCycleTime > duration) {
            // Only the part of the step inside the duration emits: with duration 5, a step of 0.3
            // from 4.9 overshoots by 0.2 and emits for 0.1.
            emitFor = std::max(0.0f, seconds - (mCycleTime - duration));
            mEmitting = false;
        }
        // The fraction carries over between steps: 0.1 seconds at 25 per second gives 2.5, so two
        // particles now and 0.5 kept. Debt is spent even at maxParticles, so no burst follows when
        // room returns.
        mEmitDebt += emitFor * std::max(0.0f, emissionRate);
        while (mEmitDebt >= 1.0f) {
            mEmitDebt -= 1.0f;
            emitOne();
        }
    }
    if (mPlaying && !mEmitting && mParticles.empty()) {
        mPlaying = false; // a non-looping system that has finished
    }
}

} // namespace engine
