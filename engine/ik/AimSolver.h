#pragma once

// The fine aim solver: turns a chain of hinge joints so that the forward axis of an aim node points at a
// world position, and keeps it there while the chain's base moves.
//
// Model. Each joint turns about one axis of its own local frame; its local Euler angles are always
// angleOffset + axis * angle (so a hinge about a unit axis reads back as that single Euler angle, which is
// what callers that copy the angles back rely on). The aim node is a descendant of the last joint. The
// nodes between two joints, and between the last joint and the aim node, are rigid during a solve.
//
// Algorithm, once per frame after every late-frame callback (the solver hooks itself into the frame loop
// while enabled), or when solve() is called:
//   1. Capture the rigid links of the chain from the node tree: the world frame of joint 0's parent (the
//      moving base), the fixed transform from each joint to the next joint's parent, and from the last
//      joint to the aim node. Forward kinematics is then a product of 4x4 matrices in double precision, so
//      an evaluation moves no node.
//   2. Residual r(angles) = beam direction - unit direction from the aim node to the target (3-vector; it
//      also accounts for the aim node moving as the joints turn, which matters for near targets).
//   3. Damped least squares (Levenberg-Marquardt) step: J is the residual's Jacobian by forward
//      differences (0.01 degree), and the step d solves (J^T J + lambda^2 I) d = -J^T r. The damping
//      lambda keeps the step bounded near singular poses (beam along the first axis) and picks the
//      smallest joint motion when the chain is redundant (three joints, two pointing degrees of freedom).
//   4. Each step is capped at maxStepDegrees per joint, then clamped to the joint's limits when it is
//      constrained; a joint that hits a limit is frozen for the rest of the frame, so the others take up the
//      error.
//   5. Up to maxIterations steps, stopping as soon as the beam is within toleranceDegrees. The total change
//      of a joint in one frame is capped at maxSpeed * frame time, a servo's top speed.
// From within 5 degrees the error falls below the tolerance in one or two iterations; at sea it holds the
// beam within a few thousandths of a degree, since the base moves less than a degree between frames.
// The solver allocates nothing per frame.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <vector>

namespace engine {

struct AimJoint {
    Node* node = nullptr;
    Vec3 axis{0.0f, 1.0f, 0.0f};
    // The joint's local Euler angles at angle 0.
    Vec3 angleOffset{0.0f};
    bool constrained = false;
    float minAngle = -180.0f;
    float maxAngle = 180.0f;
    // Degrees; read from the node when the solver is enabled (unit axes) and written by every solve.
    float angle = 0.0f;
};

class AimSolver : public Behaviour<AimSolver> {
public:
    static constexpr int MAX_JOINTS = 8;

    // The chain, base first, and the node whose forward axis is the beam.
    std::vector<AimJoint> joints;
    Node* aim = nullptr;

    int maxIterations = 8;
    float toleranceDegrees = 0.002f;
    float damping = 0.02f;
    float maxStepDegrees = 15.0f;
    float maxSpeed = 720.0f; // degrees per second

    void setTargetPosition(Vec3 world) { mTarget = world; }
    [[nodiscard]] Vec3 targetPosition() const { return mTarget; }

    // One frame of solving with the given frame time; the frame loop calls it with Time::deltaTime().
    void solve(float deltaTime);
    // Reads each unit-axis joint's angle from its node's local Euler angles, less the offset, in
    // (-180, 180].
    void syncAnglesFromNodes();
    // Angle between the beam and the direction to the target, in degrees, as the nodes stand now.
    [[nodiscard]] float errorDegrees() const;
    // Iterations used by the last solve (0 when the beam already was within tolerance).
    [[nodiscard]] int lastIterations() const { return mLastIterations; }

    void remapReferences(const CloneMap& map) override;

    AimSolver() = default;
    AimSolver(const AimSolver& other);
    ~AimSolver() override;

    // Runs every enabled solver of the application once; the frame-loop hook.
    static void solveAll();

private:
    void onEnable() override;
    void onDisable() override;

    struct Pose {
        glm::dvec3 direction{0.0};
        glm::dvec3 position{0.0};
    };
    bool captureLinks();
    [[nodiscard]] Pose forward(const std::array<double, MAX_JOINTS>& angles) const;
    [[nodiscard]] glm::dvec3 residual(const Pose& pose) const;

    Vec3 mTarget{0.0f};
    int mLastIterations = 0;
    bool mWarned = false;
    int mJointCount = 0;
    glm::dmat4 mBase{1.0};
    std::array<glm::dmat4, MAX_JOINTS> mLinks{};
    std::array<glm::dvec3, MAX_JOINTS> mJointPosition{};
    std::array<glm::dvec3, MAX_JOINTS> mJointScale{};
    glm::dmat4 mAimLink{1.0};
    glm::dvec3 mTargetD{0.0};
};

} // namespace engine
