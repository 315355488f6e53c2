// The engine's own components that the tracking antennas' model archives carry: the radio signal at an
// antenna's tip is a particle system, and the fine aim solver takes its chain from the RealIKBase and
// AimControl on its node, so only its settings come from the archive. Declared here, beside their use,
// because the engine's render and IK libraries do not read archives.

#include "engine/assets/ArchiveComponent.h"
#include "engine/ik/AimSolver.h"
#include "engine/render/ParticleSystem.h"

namespace app {

using engine::AimSolver;
using engine::ParticleSystem;

SHOWCASE_ARCHIVE_COMPONENT(ParticleSystem, playOnAwake, loop, duration, emissionRate, startLifetime,
                           startSpeed, startSize, startColor, coneAngle, worldSpace, maxParticles);
SHOWCASE_ARCHIVE_COMPONENT(AimSolver, maxIterations, toleranceDegrees, damping, maxStepDegrees, maxSpeed);

} // namespace app
