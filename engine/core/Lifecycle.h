#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Node;
struct Clock;

// Drives the components of the loaded scenes: the lifecycle hooks in creation order, start points,
// deferred destruction and the routine scheduler. One per application; the frame loop calls its passes.
class Lifecycle {
public:
    explicit Lifecycle(Clock& clock) : mClock(clock) {}
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;
    ~Lifecycle();

    // A node tree joined a live scene: its components join the frame loop (in pre-order).
    void registerTree(Node& root);
    // While a scene builder runs, nodes and components are created without coming to life.
    void beginBuild() { ++mBuilding; }
    void endBuild() { --mBuilding; }
    [[nodiscard]] bool building() const { return mBuilding > 0; }
    void registerComponent(Component& c);
    // A node became active in the hierarchy (or a live tree was attached active): awake and enable.
    void activate(Node& root);
    // A node stopped being active in the hierarchy: disable, and end the routines of the subtree.
    void deactivate(Node& root);
    void awakeAndEnable(Component& c);
    void enabledChanged(Component& c);

    void startPoint();
    void fixedUpdate();
    void update();
    void lateUpdate();
    void applicationPause(bool paused);

    void scheduleDestroy(Node& node, float delay);
    void scheduleDestroy(Component& c);
    // A destruction point: due delayed destructions, then every pending one.
    void destructionPoint();
    // Tears a tree down at once (scene unload, application exit).
    void teardown(Node& root);
    void teardown(Component& c);

    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(const std::shared_ptr<detail::RoutineState>& state);
    void stopAllRoutines(const Component& owner);
    void routinePass();
    void endOfFramePass();

    // For the routine awaiters.
    [[nodiscard]] std::int64_t frame() const;
    [[nodiscard]] double time() const;
    [[nodiscard]] std::uint64_t endOfFrameSerial() const { return mEndOfFrameSerial; }

    [[nodiscard]] std::size_t componentCount() const;
    [[nodiscard]] std::size_t routineCount() const { return mRoutines.size(); }

private:
    struct Delayed {
        Weak<Node> node;
        double due = 0.0;
    };

    void resume(const std::shared_ptr<detail::RoutineState>& state);
    void finish(const std::shared_ptr<detail::RoutineState>& state);
    void stopRoutinesInTree(Node& root);
    void queueStart(Component& c);
    void unregister(Component& c);
    void compact();
    static bool eligible(const Component& c);
    static void markPending(Node& root);

    Clock& mClock;
    std::vector<Component*> mComponents;
    std::vector<Weak<Component>> mStartQueue;
    std::vector<Weak<Node>> mDestroyNodes;
    std::vector<Weak<Component>> mDestroyComponents;
    std::vector<Delayed> mDelayed;
    std::vector<std::shared_ptr<detail::RoutineState>> mRoutines;
    std::uint64_t mNextSerial = 1;
    std::uint64_t mEndOfFrameSerial = 0;
    bool mInRoutinePass = false;
    bool mHoles = false;
    int mBuilding = 0;
};

} // namespace engine
