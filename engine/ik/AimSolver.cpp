// Sections: the frame-loop hook and the list of enabled solvers; small maths helpers (double-precision Euler
// rotation, angles, a dense linear solve); lifecycle and angle sync; the chain's rigid links and forward
// kinematics; the damped least-squares solve.

#include "engine/ik/AimSolver.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;
// Probe step for the finite differences in solve(). At about 0.00017 radians the change in the
// residual is tiny, which is why the chain is evaluated in double precision.
constexpr double DIFF_STEP_DEGREES = 0.01;

std::vector<AimSolver*>& enabledSolvers() {
    static std::vector<AimSolver*> solvers;
    return solvers;
}

// The frame-loop hook is added once per application; the token dies with the application's system list,
// which tells a later application (a new test, say) to add its own.
struct HookRegistration {
    Application* app = nullptr;
    std::weak_ptr<int> alive;
};

void ensureFrameHook() {
    static HookRegistration registration;
    Application* app = Application::current();
    // The address alone isn't enough: a later application may be allocated where an earlier one
    // stood. The expired token tells the two apart.
    if (app == nullptr || (registration.app == app && !registration.alive.expired())) {
        return;
    }
    auto token = std::make_shared<int>(0);
    // Only a weak reference is kept here. Once this function returns, the hook's captured copy is
    // what keeps the token alive.
    registration = {app, token};
    // The layout step is the first one after the late-frame callbacks and destruction point 1.
    app->addSystem(FrameStep::Layout, [token] { AimSolver::solveAll(); });
}

// Degrees in; the z turn is applied first, then x, then y.
glm::dquat eulerD(glm::dvec3 d) {
    return glm::angleAxis(d.y * DEG, glm::dvec3(0, 1, 0)) * glm::angleAxis(d.x * DEG, glm::dvec3(1, 0, 0)) *
           glm::angleAxis(d.z * DEG, glm::dvec3(0, 0, 1));
}

glm::dmat4 worldMatrix(const Node* node) {
    return node == nullptr ? glm::dmat4(1.0) : glm::dmat4(node->transform.localToWorld());
}

// Neither vector needs unit length, and atan2 stays accurate near 0 where acos would not. A zero
// vector gives 0 degrees, so a target exactly at the aim node counts as reached.
double angleBetween(glm::dvec3 u, glm::dvec3 v) {
    double c = glm::length(glm::cross(u, v));
    return std::atan2(c, glm::dot(u, v)) / DEG;
}

// Accepts only the positive x, y or z axis; a negated or tilted axis gives -1.
int unitAxisIndex(Vec3 axis) {
    for (int i = 0; i < 3; ++i) {
        Vec3 unit(0.0f);
        unit[i] = 1.0f;
        if (math::approxEqual(axis, unit)) {
            return i;
        }
    }
    return -1;
}

// Result lies in (-180, 180]: 270 becomes -90, and -180 becomes 180.
float wrap180(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) {
        a -= 360.0f;
    } else if (a <= -180.0f) {
        a += 360.0f;
    }
    return a;
}

// Solves the n x n system a x = b in place by Gaussian elimination with partial pivoting. a is symmetric
// positive definite here (damped normal equations), so pivoting is only a safeguard.
void solveLinear(std::array<std::array<double, AimSolver::MAX_JOINTS>, AimSolver::MAX_JOINTS>& a,
                 std::array<double, AimSolver::MAX_JOINTS>& b, int n) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col])) {
                pivot = row;
            }
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        double p = a[col][col];
        // No usable pivot is left in this column, so its unknown is set to 0 instead of dividing
        // by almost nothing. With zero damping, a frozen joint's empty column ends up here.
        if (std::abs(p) < 1e-15) {
            b[col] = 0.0;
            continue;
        }
        for (int row = col + 1; row < n; ++row) {
            double f = a[row][col] / p;
            for (int k = col; k < n; ++k) {
                a[row][k] -= f * a[col][k];
            }
            b[row] -= f * b[col];
        }
    }
    // Back substitution from the last row up; b[k] for k > row already holds solved values.
    for (int row = n - 1; row >= 0; --row) {
        double s = b[row];
        for (int k = row + 1; k < n; ++k) {
            s -= a[row][k] * b[k];
        }
        b[row] = std::abs(a[row][row]) < 1e-15 ? 0.0 : s / a[row][row];
    }
}

} // namespace

AimSolver::AimSolver(const AimSolver& other)
    : Behaviour<AimSolver>(other), joints(other.joints), aim(other.aim), maxIterations(other.maxIterations),
      toleranceDegrees(other.toleranceDegrees), damping(other.damping), maxStepDegrees(other.maxStepDegrees),
      maxSpeed(other.maxSpeed), mTarget(other.mTarget) {}

// Enabled solvers are held as raw pointers, so the entry must go before the object does. Erasing
// is harmless if onDisable() already removed it.
AimSolver::~AimSolver() {
    auto& list = enabledSolvers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void AimSolver::remapReferences(const CloneMap& map) {
    for (auto& j : joints) {
        map.remap(j.node);
    }
    map.remap(aim);
}

// Angles are read from the nodes first, so that the first solve starts from the pose the chain has
// now.
void AimSolver::onEnable() {
    syncAnglesFromNodes();
    auto& list = enabledSolvers();
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
    ensureFrameHook();
}

void AimSolver::onDisable() {
    auto& list = enabledSolvers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void AimSolver::solveAll() {
    // A copy, so that a solver that is destroyed or disabled by another one's side effects is still safe.
    static std::vector<AimSolver*> snapshot;
    snapshot = enabledSolvers();
    for (AimSolver* s : snapshot) {
        auto& list = enabledSolvers();
        // The list lookup must come first: s may already be destroyed, and only its presence in
        // the live list makes it valid to dereference.
        if (std::find(list.begin(), list.end(), s) != list.end() && s->isActiveAndEnabled()) {
            s->solve(Time::deltaTime());
        }
    }
}

void AimSolver::syncAnglesFromNodes() {
    for (auto& j : joints) {
        if (j.node == nullptr) {
            continue;
        }
        int axis = unitAxisIndex(j.axis);
        if (axis < 0) {
            continue;
        }
        Vec3 e = j.node->transform.localEulerAngles();
        // Inverse of what solve() writes, offset + axis * angle. With an Euler angle of 350 and an
        // offset of 10, 340 wraps to -20.
        j.angle = wrap180(e[axis] - j.angleOffset[axis]);
    }
}

// Records everything in the chain that the joint angles don't change. It runs on each solve, so
// moved parents and offsets are picked up. Joints beyond MAX_JOINTS are ignored.
bool AimSolver::captureLinks() {
    mJointCount = static_cast<int>(std::min<std::size_t>(joints.size(), MAX_JOINTS));
    if (mJointCount == 0 || aim == nullptr) {
        return false;
    }
    for (int i = 0; i < mJointCount; ++i) {
        const Node* n = joints[i].node;
        if (n == nullptr || (i > 0 && !n->isChildOf(joints[i - 1].node))) {
            return false;
        }
        mJointPosition[i] = glm::dvec3(n->transform.localPosition());
        mJointScale[i] = glm::dvec3(n->transform.localScale());
        if (i == 0) {
            mBase = worldMatrix(n->parent());
        } else {
            // Covers any nodes between two joints; it is the identity, up to rounding, when one is
            // the other's direct parent.
            mLinks[i] = glm::inverse(worldMatrix(joints[i - 1].node)) * worldMatrix(n->parent());
        }
    }
    const Node* last = joints[mJointCount - 1].node;
    if (aim != last && !aim->isChildOf(last)) {
        return false;
    }
    mAimLink = glm::inverse(worldMatrix(last)) * worldMatrix(aim);
    return true;
}

// Predicts the aim node's pose for trial angles without touching the nodes, so solve() can probe
// freely.
AimSolver::Pose AimSolver::forward(const std::array<double, MAX_JOINTS>& angles) const {
    glm::dmat4 m = mBase;
    for (int i = 0; i < mJointCount; ++i) {
        if (i > 0) {
            m = m * mLinks[i];
        }
        const AimJoint& j = joints[i];
        glm::dvec3 e = glm::dvec3(j.angleOffset) + glm::dvec3(j.axis) * angles[i];
        glm::dmat4 local = glm::translate(glm::dmat4(1.0), mJointPosition[i]) * glm::mat4_cast(eulerD(e)) *
                           glm::scale(glm::dmat4(1.0), mJointScale[i]);
        m = m * local;
    }
    m = m * mAimLink;
    Pose p;
    // The third column is the aim node's z axis in world space; normalising removes the chain's
    // scale.
    p.direction = glm::normalize(glm::dvec3(m[2]));
    p.position = glm::dvec3(m[3]);
    return p;
}

// Difference of two unit vectors: zero when on target, length about 1.41 at 90 degrees off.
glm::dvec3 AimSolver::residual(const Pose& pose) const {
    glm::dvec3 to = mTargetD - pose.position;
    double len = glm::length(to);
    return len > 1e-12 ? pose.direction - to / len : glm::dvec3(0.0);
}

float AimSolver::errorDegrees() const {
    if (aim == nullptr) {
        return 0.0f;
    }
    return math::angle(aim->transform.forward(), mTarget - aim->transform.position());
}

void AimSolver::solve(float deltaTime) {
    mLastIterations = 0;
    if (!captureLinks()) {
        if (!mWarned && !joints.empty()) {
            mWarned = true;
            Log::warning(
                "AimSolver::solve(): each joint must lie below the one before it and the aim node below "
                "the last joint; the solver leaves the chain alone until the chain is set up so");
        }
        return;
    }
    const int n = mJointCount;
    mTargetD = glm::dvec3(mTarget);

    std::array<double, MAX_JOINTS> theta{};
    std::array<double, MAX_JOINTS> start{};
    std::array<bool, MAX_JOINTS> frozen{};
    for (int i = 0; i < n; ++i) {
        // Starts from the stored angle, not the node's rotation, so a rotation set on the node
        // elsewhere is overwritten unless syncAnglesFromNodes() runs first.
        theta[i] = joints[i].angle;
        start[i] = theta[i];
    }
    // Most degrees a joint may turn in this call: a maxSpeed of 90 over 0.02 s allows 1.8. The
    // floor of 0 keeps the clamp bounds below in order.
    const double speedCap = std::max(0.0, static_cast<double>(maxSpeed) * deltaTime);
    const double lambda2 = static_cast<double>(damping) * damping;

    for (int it = 0; it < maxIterations; ++it) {
        Pose pose = forward(theta);
        if (angleBetween(pose.direction, mTargetD - pose.position) < toleranceDegrees) {
            break;
        }
        ++mLastIterations;
        glm::dvec3 r = residual(pose);

        // Jacobian columns, per radian.
        std::array<glm::dvec3, MAX_JOINTS> jac{};
        for (int i = 0; i < n; ++i) {
            if (frozen[i]) {
                continue;
            }
            auto probe = theta;
            probe[i] += DIFF_STEP_DEGREES;
            // Divided by radians, so the solved steps are in radians too and are converted back
            // below. A frozen joint's column stays zero, which makes its step 0.
            jac[i] = (residual(forward(probe)) - r) / (DIFF_STEP_DEGREES * DEG);
        }
        std::array<std::array<double, MAX_JOINTS>, MAX_JOINTS> a{};
        std::array<double, MAX_JOINTS> b{};
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < n; ++k) {
                a[i][k] = glm::dot(jac[i], jac[k]);
            }
            // Damping keeps the system solvable when joints have similar or no effect on the aim,
            // and shortens the steps.
            a[i][i] += lambda2;
            b[i] = -glm::dot(jac[i], r);
        }
        solveLinear(a, b, n);

        bool moved = false;
        for (int i = 0; i < n; ++i) {
            if (frozen[i]) {
                continue;
            }
            double step = std::clamp(b[i] / DEG, -static_cast<double>(maxStepDegrees),
                                     static_cast<double>(maxStepDegrees));
            // Bounded around the starting angle, not the current one, so all iterations share one
            // frame's allowance.
            double next = std::clamp(theta[i] + step, start[i] - speedCap, start[i] + speedCap);
            const AimJoint& j = joints[i];
            if (j.constrained) {
                double clamped =
                    std::clamp(next, static_cast<double>(j.minAngle), static_cast<double>(j.maxAngle));
                if (clamped != next) {
                    // A joint stopped by its limit stays there for the rest of this solve, leaving
                    // the others to make up the remaining error. With a maximum of 45, a step to
                    // 47 ends at 45 and freezes it.
                    frozen[i] = true;
                }
                next = clamped;
            }
            moved = moved || next != theta[i];
            theta[i] = next;
        }
        // With no angle changed, another iteration would normally compute the same step again.
        if (!moved) {
            break;
        }
    }

    for (int i = 0; i < n; ++i) {
        AimJoint& j = joints[i];
        j.angle = static_cast<float>(theta[i]);
        j.node->transform.setLocalEulerAngles(j.angleOffset + j.axis * j.angle);
    }
}

} // namespace engine
