/*
 * Teaches a component registry how to fill the simulation's components from the fields of a model
 * archive. Each entry pairs a type name with a C++ type and a small function that copies named
 * fields into the members of a component it is given. Settings that are decided at run time, such
 * as whether the rig is moving, are left out of the field lists. Entries don't depend on each
 * other, and only the particle system's entry looks at what the registry already holds.
 */
#include "app/simulation/SimulationComponents.h"

#include "app/simulation/AimControl.h"
#include "app/simulation/AlwaysFace.h"
#include "app/simulation/FaceUp.h"
#include "app/simulation/FleetBroadbandPitchController.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/Follow.h"
#include "app/simulation/IKBase.h"
#include "app/simulation/IKJoint.h"
#include "app/simulation/LookAt.h"
#include "app/simulation/LookAtTarget.h"
#include "app/simulation/Radome.h"
#include "app/simulation/RealIKBase.h"
#include "app/simulation/RealIKJoint.h"
#include "app/simulation/RigTargetBase.h"
#include "app/simulation/SatelliteFrequencyBand.h"
#include "app/simulation/SatelliteScaler.h"
#include "app/simulation/SatelliteSpinner.h"
#include "app/simulation/SetSpringTargetToSatellite.h"
#include "app/simulation/ShakerRig.h"
#include "app/simulation/TwoJointIK.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ik/AimSolver.h"
#include "engine/render/ParticleSystem.h"

namespace app {

using engine::ComponentFields;

namespace {

// Callers have to name T, as in add<Follow>: a lambda is not a std::function, so T could not be
// deduced from it. With T given, the lambda converts to the parameter type.
template <class T>
void add(engine::ComponentRegistry& registry, const char* type,
         std::function<void(T&, ComponentFields&)> fill) {
    registry.add<T>(type, std::move(fill));
}

} // namespace

// The fill functions capture nothing, so they hold no reference to this call's locals and may
// outlive it. The strings are the archive's keys: renaming a member is harmless to archives as
// long as its string stays the same.
void registerSimulationComponents(engine::ComponentRegistry& registry) {
    // The radio signal at an antenna's tip is the engine's particle system; registered here unless the
    // engine's own registration came first.
    if (!registry.has("ParticleSystem")) {
        add<engine::ParticleSystem>(registry, "ParticleSystem",
                                    [](engine::ParticleSystem& c, ComponentFields& f) {
                                        // The member's present value goes in as the fallback, so
                                        // the defaults live in the component's class alone and an
                                        // archive needs to name just what differs. The scalar and
                                        // vec3 fields below follow the same pattern.
                                        c.playOnAwake = f.boolean("playOnAwake", c.playOnAwake);
                                        c.loop = f.boolean("loop", c.loop);
                                        c.duration = f.number("duration", c.duration);
                                        c.emissionRate = f.number("emissionRate", c.emissionRate);
                                        c.startLifetime = f.number("startLifetime", c.startLifetime);
                                        c.startSpeed = f.number("startSpeed", c.startSpeed);
                                        c.startSize = f.number("startSize", c.startSize);
                                        c.startColor = f.color("startColor", c.startColor);
                                        c.coneAngle = f.number("coneAngle", c.coneAngle);
                                        c.worldSpace = f.boolean("worldSpace", c.worldSpace);
                                        c.maxParticles = f.integer("maxParticles", c.maxParticles);
                                    });
    }
    add<RealIKJoint>(registry, "RealIKJoint", [](RealIKJoint& c, ComponentFields& f) {
        c.Axis = f.vec3("Axis", c.Axis);
        c.Constrained = f.boolean("Constrained", c.Constrained);
        c.MinAngle = f.number("MinAngle", c.MinAngle);
        c.MaxAngle = f.number("MaxAngle", c.MaxAngle);
    });
    add<RealIKBase>(registry, "RealIKBase", [](RealIKBase& c, ComponentFields& f) {
        c.active = f.boolean("active", c.active);
        // References are written straight into the member by ref and refs, with no fallback
        // passed, hence no assignment here.
        f.ref("target", c.target);
        f.refs("Joints", c.Joints);
        c.LearningRate = f.number("LearningRate", c.LearningRate);
        c.SamplingDistance = f.number("SamplingDistance", c.SamplingDistance);
        // Archives have to use this exact spelling, here and in TwoJointIK; under another key the
        // value would not be picked up.
        c.AngleAcceptanceTreshold = f.number("AngleAcceptanceTreshold", c.AngleAcceptanceTreshold);
        c.YawAngleAcceptanceTreshold = f.number("YawAngleAcceptanceTreshold", c.YawAngleAcceptanceTreshold);
        c.HorizonAngleAcceptanceTreshold =
            f.number("HorizonAngleAcceptanceTreshold", c.HorizonAngleAcceptanceTreshold);
        c.maxDelta = f.number("maxDelta", c.maxDelta);
        c.anglePenalty = f.number("anglePenalty", c.anglePenalty);
        c.horizonAnglePenalty = f.number("horizonAnglePenalty", c.horizonAnglePenalty);
        c.returnSpeed = f.number("returnSpeed", c.returnSpeed);
        c.testSpeed = f.number("testSpeed", c.testSpeed);
    });
    add<AimControl>(registry, "AimControl", [](AimControl& c, ComponentFields& f) {
        f.ref("tip", c.tip);
        c.fineAimThreshold = f.number("fineAimThreshold", c.fineAimThreshold);
    });
    // The fine aim solver takes its chain from the RealIKBase and AimControl on its node; only its
    // settings come from the archive.
    add<engine::AimSolver>(registry, "AimSolver", [](engine::AimSolver& c, ComponentFields& f) {
        c.maxIterations = f.integer("maxIterations", c.maxIterations);
        c.toleranceDegrees = f.number("toleranceDegrees", c.toleranceDegrees);
        c.damping = f.number("damping", c.damping);
        c.maxStepDegrees = f.number("maxStepDegrees", c.maxStepDegrees);
        c.maxSpeed = f.number("maxSpeed", c.maxSpeed);
    });
    add<TwoJointIK>(registry, "TwoJointIK", [](TwoJointIK& c, ComponentFields& f) {
        c.Active = f.boolean("Active", c.Active);
        f.ref("target", c.target);
        f.refs("Joints", c.Joints);
        c.LearningRate = f.number("LearningRate", c.LearningRate);
        c.SamplingDistance = f.number("SamplingDistance", c.SamplingDistance);
        c.AngleAcceptanceTreshold = f.number("AngleAcceptanceTreshold", c.AngleAcceptanceTreshold);
        c.YawAngleAcceptanceTreshold = f.number("YawAngleAcceptanceTreshold", c.YawAngleAcceptanceTreshold);
        c.maxDelta = f.number("maxDelta", c.maxDelta);
    });
    add<IKJoint>(registry, "IKJoint", [](IKJoint& c, ComponentFields& f) {
        c.SpecialHorizontal = f.boolean("SpecialHorizontal", c.SpecialHorizontal);
        c.minAngles = f.vec3("minAngles", c.minAngles);
        c.maxAngles = f.vec3("maxAngles", c.maxAngles);
    });
    add<IKBase>(registry, "IKBase", [](IKBase& c, ComponentFields& f) {
        // Capitals differ between the related types: RealIKBase reads active and Joints,
        // TwoJointIK reads Active and Joints, and this one Active and joints. Keep each as it is
        // when copying settings from one to another.
        c.Active = f.boolean("Active", c.Active);
        f.ref("target", c.target);
        f.refs("joints", c.joints);
        c.speed = f.number("speed", c.speed);
        c.closenessTreshold = f.number("closenessTreshold", c.closenessTreshold);
    });
    add<LookAtTarget>(registry, "LookAtTarget", [](LookAtTarget& c, ComponentFields& f) { f.ref("t", c.t); });
    add<Follow>(registry, "Follow", [](Follow& c, ComponentFields& f) {
        f.ref("target", c.target);
        c.offset = f.vec3("offset", c.offset);
    });
    add<LookAt>(registry, "LookAt",
                [](LookAt& c, ComponentFields& f) { f.ref("targetCamera", c.targetCamera); });
    // No fields to read, but the entry is still needed for an archive to name this type.
    add<FaceUp>(registry, "FaceUp", [](FaceUp&, ComponentFields&) {});
    add<AlwaysFace>(registry, "AlwaysFace", [](AlwaysFace& c, ComponentFields& f) {
        f.ref("Target", c.Target);
        c.Speed = f.number("Speed", c.Speed);
        c.JustOnStart = f.boolean("JustOnStart", c.JustOnStart);
    });
    // active is not a field, so a rig filled from an archive stays still until SetActive(true).
    add<ShakerRig>(registry, "ShakerRig", [](ShakerRig& c, ComponentFields& f) {
        f.ref("externalDevices", c.externalDevices);
        // A starting value only: SetShakerRigSpeed::SetSpeed overwrites it.
        c.speed = f.number("speed", c.speed);
        // Has to be above zero, since the ease back to rest divides by it.
        c.backToNormalTime = f.number("backToNormalTime", c.backToNormalTime);
        // Each value times ShakerRig::cycleTime (120) should be close to a whole number, because
        // the phase wraps there. The defaults give 20, 8 and 15; a value of 0.13 would give 15.6
        // and a visible jump at the wrap.
        c.cycles = f.vec3("cycles", c.cycles);
        // Amplitudes to either side of rest, not the full swing: 14 moves between -14 and 14.
        c.maxRotations = f.vec3("maxRotations", c.maxRotations);
    });
    add<RigTargetBase>(registry, "RigTargetBase", [](RigTargetBase& c, ComponentFields& f) {
        const std::vector<float> flat = f.numbers("AngularShakes");
        // Takes complete triples only: 7 numbers give two vectors (i = 0 and 3), and the seventh
        // is dropped because 6 + 2 is not below 7. Writing i + 2 also keeps an empty list from
        // wrapping around, as size() - 2 would with an unsigned size.
        for (std::size_t i = 0; i + 2 < flat.size(); i += 3) {
            // Appends to what the component already holds rather than replacing it.
            c.AngularShakes.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
        }
        c.changeRate = f.number("changeRate", c.changeRate);
        c.Active = f.boolean("Active", c.Active);
    });
    // Nothing to read: awake finds the spring on its own node and the body through
    // SatelliteTarget::Target.
    add<SetSpringTargetToSatellite>(registry, "SetSpringTargetToSatellite",
                                    [](SetSpringTargetToSatellite&, ComponentFields&) {});
    add<FleetBroadbandPitchController>(
        registry, "FleetBroadbandPitchController",
        [](FleetBroadbandPitchController& c, ComponentFields& f) { f.ref("pitch", c.pitch); });
    add<SatelliteFrequencyBand>(registry, "SatelliteFrequencyBand",
                                [](SatelliteFrequencyBand& c, ComponentFields& f) {
                                    // Assigned as a whole list with no fallback, unlike the flags
                                    // below, which keep their defaults. The flags are separate
                                    // booleans, so several bands can be on at once.
                                    c.particleColors = f.colors("particleColors");
                                    f.ref("tipPS", c.tipPS);
                                    c.Lband = f.boolean("Lband", c.Lband);
                                    c.Sband = f.boolean("Sband", c.Sband);
                                    c.Cband = f.boolean("Cband", c.Cband);
                                    c.Xband = f.boolean("Xband", c.Xband);
                                    c.KuBand = f.boolean("KuBand", c.KuBand);
                                    c.KaBand = f.boolean("KaBand", c.KaBand);
                                });
    add<Radome>(registry, "Radome", [](Radome& c, ComponentFields& f) {
        f.ref("radome", c.radome);
        f.ref("innards", c.innards);
        c.isVisible = f.boolean("isVisible", c.isVisible);
        // The enum is stored as a number, so its default is cast to int to serve as the fallback.
        const int axis = f.integer("updir", static_cast<int>(c.updir));
        // The range is checked before the cast, so a number outside 0 to 2, such as 3 or -1,
        // leaves the default direction in place.
        c.updir = axis >= 0 && axis <= 2 ? static_cast<XYZ>(axis) : c.updir;
        c.radomeSpeed = f.number("radomeSpeed", c.radomeSpeed);
        c.negative = f.boolean("negative", c.negative);
        c.instant = f.boolean("instant", c.instant);
        c.animatedRadome = f.boolean("animatedRadome", c.animatedRadome);
        c.animatedRadomeText = f.string("animatedRadomeText", c.animatedRadomeText);
    });
    add<FlipToSatellite>(registry, "FlipToSatellite", [](FlipToSatellite& c, ComponentFields& f) {
        c.satelliteDistance = f.number("satelliteDistance", c.satelliteDistance);
    });
    add<SatelliteScaler>(registry, "SatelliteScaler", [](SatelliteScaler& c, ComponentFields& f) {
        c.baseScale = f.number("baseScale", c.baseScale);
        c.zoomToScale = f.number("zoomToScale", c.zoomToScale);
    });
    // Like FaceUp, registered by name with no settings.
    add<SatelliteSpinner>(registry, "SatelliteSpinner", [](SatelliteSpinner&, ComponentFields&) {});
}

} // namespace app
