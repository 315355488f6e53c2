// Cost of aiming an antenna per frame: the fine aim solver holding the beam on a moving ship, the
// joint-angle solver's pass, and a whole frame of a tracking antenna on the heavy sea. Each reports its
// share of the 16.7 ms frame budget.

#include "app/simulation/AimControl.h"
#include "app/simulation/RealIKBase.h"
#include "app/simulation/RealIKJoint.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/ShakerRig.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ik/AimSolver.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using engine::Node;
using engine::Vec3;

constexpr double FRAME_BUDGET = 1.0 / 60.0;

struct Scene {
    engine::Application app;
    Node* ship = nullptr;
    app::AimControl* aim = nullptr;
    app::RealIKBase* ik = nullptr;
    engine::AimSolver* solver = nullptr;
    Node* tip = nullptr;

    Scene() {
        engine::Log::setEcho(false);
        engine::Scene* scene = app.scenes().createScene("Bench");
        auto sat = Node::createDetached("SatelliteTarget");
        sat->transform.setLocalPosition(Vec3(0.3f, 0.62f, -0.72f) * 400.0f);
        sat->addComponent<app::SatelliteTarget>();
        scene->adoptRoot(std::move(sat));

        auto detached = Node::createDetached("Ship");
        Node* pedestal = Node::create("Pedestal", detached.get());
        Node* az = Node::create("Azimuth", pedestal);
        Node* xl = Node::create("CrossLevel", az);
        xl->transform.setLocalPosition({0, 0.35f, 0});
        Node* el = Node::create("Elevation", xl);
        tip = Node::create("Tip", el);
        tip->transform.setLocalPosition({0, 0, 0.3f});
        auto joint = [](Node* n, Vec3 axis, float lo, float hi) {
            auto* j = n->addComponent<app::RealIKJoint>();
            j->Axis = axis;
            j->Constrained = hi - lo < 360.0f;
            j->MinAngle = lo;
            j->MaxAngle = hi;
            return j;
        };
        auto* rig = detached->addComponent<app::ShakerRig>();
        rig->speed = 13.0f;
        rig->active = true;
        ik = pedestal->addComponent<app::RealIKBase>();
        ik->Joints = {joint(az, {0, 1, 0}, -180, 180), joint(xl, {0, 0, 1}, -30, 30),
                      joint(el, {1, 0, 0}, -90, 10)};
        ik->LearningRate = 50.0f;
        ik->YawAngleAcceptanceTreshold = 3.0f;
        solver = pedestal->addComponent<engine::AimSolver>();
        aim = pedestal->addComponent<app::AimControl>();
        aim->tip = tip;
        ship = scene->adoptRoot(std::move(detached));
    }
};

void report(benchmark::State& state, std::chrono::steady_clock::duration elapsed) {
    const double perFrame =
        std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = perFrame * 1e6;
    state.counters["of_frame_budget"] = perFrame / FRAME_BUDGET;
}

void FineAimSolverFrame(benchmark::State& state) {
    Scene s;
    s.aim->SetActive(true);
    for (int i = 0; i < 2000 && !s.solver->enabled(); ++i) {
        s.app.runFrame();
    }
    s.aim->setEnabled(false);
    s.solver->setEnabled(false);
    float phase = 0.0f;
    double iterations = 0.0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        phase += 13.0f / 60.0f;
        s.ship->transform.setLocalEulerAngles({14.0f * std::sin(phase * 0.166667f),
                                               8.0f * std::sin(phase * 0.0666667f),
                                               18.0f * std::sin(phase * 0.125f)});
        s.solver->solve(1.0f / 60.0f);
        iterations += s.solver->lastIterations();
    }
    report(state, std::chrono::steady_clock::now() - start);
    state.counters["iterations_per_frame"] = iterations / static_cast<double>(state.iterations());
    state.counters["beam_error_deg"] = s.solver->errorDegrees();
}
BENCHMARK(FineAimSolverFrame);

void JointAngleSolverPass(benchmark::State& state) {
    Scene s;
    s.aim->setEnabled(false);
    s.ik->angles = {10.0f, 0.0f, -5.0f};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s.ik->InverseKinematics();
        benchmark::DoNotOptimize(s.ik->angles.data());
    }
    report(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(JointAngleSolverPass);

// A whole frame of the loop with a tracking antenna on the heavy sea, against an empty frame of the same
// application measured in the same run.
void TrackingFrame(benchmark::State& state) {
    Scene s;
    s.aim->SetActive(true);
    s.app.runFrames(600);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s.app.runFrame();
    }
    report(state, std::chrono::steady_clock::now() - start);

    engine::Application empty;
    empty.scenes().createScene("Empty");
    const int n = 2000;
    auto emptyStart = std::chrono::steady_clock::now();
    empty.runFrames(n);
    const double emptyFrame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - emptyStart).count() / n;
    state.counters["vs_empty_frame"] = state.counters["us_per_frame"] / (emptyFrame * 1e6);
}
BENCHMARK(TrackingFrame);

} // namespace

BENCHMARK_MAIN();
