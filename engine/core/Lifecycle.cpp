// The frame loop's component driver. Sections:
//   registration and activation   components join in creation order; awake, enable, disable
//   per-frame passes              start points, fixed update, update, late update, pause
//   destruction                   deferred and delayed destruction, teardown in the documented order
//   routines                      start, resume, finish and stop; the routine and end-of-frame passes

#include "engine/core/Lifecycle.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

// Coroutine frames that are still suspended are freed here without hooks and without waking
// waiters. The handle is cleared and done is set because a shared state can outlive this object
// through a RoutineHandle.
Lifecycle::~Lifecycle() {
    for (auto& r : mRoutines) {
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
        r->done = true;
    }
}

std::int64_t Lifecycle::frame() const {
    return mClock.frameCount;
}
double Lifecycle::time() const {
    return mClock.time;
}

// Counts occupied slots only, since unregister() leaves null entries that stay until compact().
std::size_t Lifecycle::componentCount() const {
    return static_cast<std::size_t>(std::count_if(mComponents.begin(), mComponents.end(),
                                                  [](const Component* c) { return c != nullptr; }));
}

// --- registration and activation -------------------------------------------------------------------------

void Lifecycle::registerTree(Node& root) {
    root.visit([this](Node& n) {
        for (std::size_t i = 0; i < n.mComponents.size(); ++i) {
            registerComponent(*n.mComponents[i]);
        }
    });
}

// Joins at the end of mComponents, which keeps the list in creation order, and stores the slot in
// mIndex so that unregister() needs no search. During a build nothing is added, so such components
// join only when they are registered again after endBuild().
void Lifecycle::registerComponent(Component& c) {
    if (mBuilding > 0) {
        return;
    }
    if (c.mRegistered) {
        return;
    }
    c.mRegistered = true;
    c.mSerial = mNextSerial++;
    c.mIndex = mComponents.size();
    mComponents.push_back(&c);
}

// Leaves a null hole instead of erasing, because a pass may be walking mComponents by index when a
// hook leads here; erasing would shift the later components and make the walk skip one.
void Lifecycle::unregister(Component& c) {
    if (!c.mRegistered) {
        return;
    }
    if (c.mIndex < mComponents.size() && mComponents[c.mIndex] == &c) {
        mComponents[c.mIndex] = nullptr;
        mHoles = true;
    }
    c.mRegistered = false;
}

// Closes the holes in place and keeps the order: [A, null, B, null, C] becomes [A, B, C], with B's
// mIndex going from 2 to 1 and C's from 4 to 2. The write position cannot overtake the read
// position, so no unread entry is overwritten.
void Lifecycle::compact() {
    if (!mHoles) {
        return;
    }
    std::size_t out = 0;
    for (Component* c : mComponents) {
        if (c != nullptr) {
            c->mIndex = out;
            mComponents[out++] = c;
        }
    }
    mComponents.resize(out);
    mHoles = false;
}

// A component scheduled for destruction keeps mLive until its teardown, so the second test is what
// keeps the passes away from it in between.
bool Lifecycle::eligible(const Component& c) {
    return c.mLive && !c.isPendingDestroy();
}

// Brings one component to life: awake() once, even if the component is disabled, then onEnable()
// if it is enabled, then a place in the start queue.
void Lifecycle::awakeAndEnable(Component& c) {
    if (mBuilding > 0) {
        return;
    }
    if (c.mNode == nullptr || c.mNode->scene() == nullptr || !c.mNode->activeInHierarchy()) {
        return;
    }
    if (!c.mAwoken) {
        // Set before the hook, so that an awake() which leads back here does not run a second
        // time.
        c.mAwoken = true;
        c.awake();
    }
    // awake may have deactivated the node or disabled the component.
    if (c.mEnabled && !c.mLive && c.mNode->activeInHierarchy() && !c.mPendingDestroy) {
        // Also set before its hook: if onEnable() disables the component again, enabledChanged()
        // sees it as live and calls onDisable(). The start entry made afterwards does no harm, as
        // startPoint() checks eligibility again.
        c.mLive = true;
        c.onEnable();
        queueStart(c);
    }
}

// Works from the top down: a node's own components come to life before those of its children. The
// loops use indexes and read the size anew each time because hooks may append to these vectors,
// which can invalidate iterators.
void Lifecycle::activate(Node& root) {
    if (mBuilding > 0) {
        return;
    }
    if (!root.activeInHierarchy() || root.scene() == nullptr) {
        return;
    }
    // Every step is idempotent, so hooks that activate, instantiate or add components while we walk are safe.
    for (std::size_t i = 0; i < root.mComponents.size(); ++i) {
        // A hook of an earlier component may have deactivated this node; returning leaves out its
        // remaining components and the children too.
        if (!root.activeInHierarchy()) {
            return;
        }
        awakeAndEnable(*root.mComponents[i]);
    }
    for (std::size_t i = 0; i < root.mChildren.size(); ++i) {
        Node& child = *root.mChildren[i];
        // A child switched off by its own flag stays asleep, with everything below it, although
        // its parent is now active.
        if (child.mActive) {
            activate(child);
        }
    }
}

// Goes by mLive and not by the node's active state, so a second call finds nothing left to
// disable.
void Lifecycle::deactivate(Node& root) {
    if (mBuilding > 0) {
        return;
    }
    for (std::size_t i = 0; i < root.mComponents.size(); ++i) {
        Component& c = *root.mComponents[i];
        if (c.mLive) {
            c.mLive = false;
            c.onDisable();
        }
    }
    for (std::size_t i = 0; i < root.mChildren.size(); ++i) {
        Node& child = *root.mChildren[i];
        if (child.mActive) {
            deactivate(child);
        }
    }
    // Comes after the onDisable hooks. It matches the whole subtree by ownership, so it also
    // reaches routines under children that the loop above skipped as inactive.
    stopRoutinesInTree(root);
}

// Works out the wanted state and compares it with mLive, so a call that changes nothing runs no
// hook. Requiring mAwoken keeps onEnable() from running before awake().
void Lifecycle::enabledChanged(Component& c) {
    if (mBuilding > 0) {
        return;
    }
    if (c.mNode == nullptr || c.mNode->scene() == nullptr) {
        return;
    }
    bool shouldBeLive = c.mEnabled && c.mNode->activeInHierarchy() && c.mAwoken && !c.mPendingDestroy;
    if (shouldBeLive && !c.mLive) {
        c.mLive = true;
        c.onEnable();
        queueStart(c);
    } else if (!shouldBeLive && c.mLive) {
        c.mLive = false;
        c.onDisable();
    }
}

// mStartQueued covers the time an entry is waiting and mStarted the time after start(). Switching
// a component off and on three times before the start point therefore leaves one entry and gives
// one start().
void Lifecycle::queueStart(Component& c) {
    if (!c.mStarted && !c.mStartQueued) {
        c.mStartQueued = true;
        mStartQueue.emplace_back(&c);
    }
}

// --- per-frame passes ------------------------------------------------------------------------------------

void Lifecycle::startPoint() {
    // Components that become eligible during this pass wait for the next start point.
    auto queue = std::move(mStartQueue);
    // A moved-from vector has an unspecified content, so it is emptied explicitly before hooks
    // queue new entries.
    mStartQueue.clear();
    for (auto& weak : queue) {
        Component* c = weak.get();
        // The component was destroyed between queueing and this point.
        if (c == nullptr) {
            continue;
        }
        // Cleared before the eligibility test; otherwise a component that is disabled now could
        // not be queued again by queueStart().
        c->mStartQueued = false;
        if (c->mStarted) {
            continue;
        }
        if (eligible(*c)) {
            c->mStarted = true;
            c->start();
        }
        // A component that is not eligible now is queued again when it next becomes enabled and active.
    }
}

// The size is read once, so components registered by a hook wait for the next pass. The second
// bound matters if compact() shortens the list during the walk. mStarted keeps the hook from
// running before start().
void Lifecycle::fixedUpdate() {
    std::size_t n = mComponents.size();
    for (std::size_t i = 0; i < n && i < mComponents.size(); ++i) {
        Component* c = mComponents[i];
        if (c != nullptr && c->mStarted && eligible(*c)) {
            c->fixedUpdate();
        }
    }
}

// Follows the same walking rules as fixedUpdate(): newcomers wait, holes are skipped, and
// eligibility is tested just before each call, so a component disabled by an earlier one is left
// out at once.
void Lifecycle::update() {
    std::size_t n = mComponents.size();
    for (std::size_t i = 0; i < n && i < mComponents.size(); ++i) {
        Component* c = mComponents[i];
        if (c != nullptr && c->mStarted && eligible(*c)) {
            c->update();
        }
    }
}

void Lifecycle::lateUpdate() {
    std::size_t n = mComponents.size();
    for (std::size_t i = 0; i < n && i < mComponents.size(); ++i) {
        Component* c = mComponents[i];
        if (c != nullptr && c->mStarted && eligible(*c)) {
            c->lateUpdate();
        }
    }
}

// Unlike the update passes this does not ask for mStarted, so a live component still waiting for
// its start point is told as well.
void Lifecycle::applicationPause(bool paused) {
    std::size_t n = mComponents.size();
    for (std::size_t i = 0; i < n && i < mComponents.size(); ++i) {
        Component* c = mComponents[i];
        if (c != nullptr && eligible(*c)) {
            c->onApplicationPause(paused);
        }
    }
}

// --- destruction -----------------------------------------------------------------------------------------

void Lifecycle::markPending(Node& root) {
    // Flagging the whole tree means that a later scheduleDestroy() for a descendant adds no second
    // queue entry.
    root.visit([](Node& n) { n.mPendingDestroy = true; });
}

// With a positive delay the node is only noted and not marked, so it goes on running normally
// until it is due: at time 10 a delay of 2.5 gives due 12.5. Zero or a negative delay queues it
// for the next destruction point.
void Lifecycle::scheduleDestroy(Node& node, float delay) {
    if (delay > 0.0f) {
        mDelayed.push_back(Delayed{Weak<Node>(&node), mClock.time + delay});
        return;
    }
    if (!node.mPendingDestroy) {
        markPending(node);
        mDestroyNodes.emplace_back(&node);
    }
}

void Lifecycle::scheduleDestroy(Component& c) {
    if (!c.mPendingDestroy) {
        c.mPendingDestroy = true;
        mDestroyComponents.emplace_back(&c);
    }
}

void Lifecycle::destructionPoint() {
    for (auto it = mDelayed.begin(); it != mDelayed.end();) {
        Node* n = it->node.get();
        if (n == nullptr) {
            it = mDelayed.erase(it);
        } else if (mClock.time + 1e-6 >= it->due) {
            Node* node = n;
            // The erase ends the entry that it refers to, hence the node pointer taken beforehand.
            // The call with delay 0 does not touch mDelayed, so the iterator stays valid.
            it = mDelayed.erase(it);
            scheduleDestroy(*node, 0.0f);
        } else {
            ++it;
        }
    }
    // Hooks run during teardown may schedule more destruction; keep going until nothing is pending.
    while (!mDestroyNodes.empty() || !mDestroyComponents.empty()) {
        // The batch is moved out because teardown hooks may append to the member lists; what they
        // add is handled in the next round of the outer loop.
        auto components = std::move(mDestroyComponents);
        mDestroyComponents.clear();
        for (auto& weak : components) {
            if (Component* c = weak.get()) {
                teardown(*c);
            }
        }
        auto nodes = std::move(mDestroyNodes);
        mDestroyNodes.clear();
        for (auto& weak : nodes) {
            if (Node* n = weak.get()) {
                teardown(*n);
            }
        }
    }
    // The holes left by the teardowns are closed here, once for the whole batch.
    compact();
}

// Each step walks the complete tree before the next begins, so every onDisable() has run before
// the first onDestroy(). When the node has a parent or a scene it is freed at the end, and the
// caller must not use the reference afterwards.
void Lifecycle::teardown(Node& root) {
    markPending(root);
    // 1. disable, in pre-order
    root.visit([](Node& n) {
        for (std::size_t i = 0; i < n.mComponents.size(); ++i) {
            Component& c = *n.mComponents[i];
            if (c.mLive) {
                c.mLive = false;
                c.onDisable();
            }
        }
    });
    // 2. end the routines
    stopRoutinesInTree(root);
    // 3. onDestroy of every awakened component
    root.visit([this](Node& n) {
        for (std::size_t i = 0; i < n.mComponents.size(); ++i) {
            Component& c = *n.mComponents[i];
            // A component that was not awakened gets no onDestroy(), yet it is unregistered like
            // the others. Clearing the flag first keeps a nested teardown from calling the hook
            // twice.
            if (c.mAwoken) {
                c.mAwoken = false;
                c.onDestroy();
            }
            unregister(c);
        }
    });
    // 4. free
    if (Node* parent = root.parent()) {
        parent->release(&root).reset();
    } else if (Scene* scene = root.scene()) {
        scene->releaseRoot(&root).reset();
    }
}

// Same order as for a tree, but for one component whose node lives on.
void Lifecycle::teardown(Component& c) {
    if (c.mLive) {
        c.mLive = false;
        c.onDisable();
    }
    stopAllRoutines(c);
    if (c.mAwoken) {
        c.mAwoken = false;
        c.onDestroy();
    }
    // Must come before the list erase below, which gives up the node's ownership; otherwise
    // mComponents could keep a pointer to a freed component.
    unregister(c);
    Node* node = c.mNode;
    if (node == nullptr) {
        return;
    }
    auto& list = node->mComponents;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        list.erase(it);
    }
}

// --- routines --------------------------------------------------------------------------------------------

RoutineHandle Lifecycle::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    if (owner.mNode == nullptr || owner.mNode->scene() == nullptr || !owner.mNode->activeInHierarchy() ||
        owner.isPendingDestroy()) {
        Log::warning("Component::startRoutine(): " + owner.typeName() + " on node '" +
                     (owner.mNode ? owner.mNode->name : std::string("?")) +
                     "' is not active in the hierarchy; the routine does not run");
        return {}; // the Routine's destructor frees the coroutine
    }
    // From here on the state owns the coroutine frame, and finish() or the destructor of Lifecycle
    // destroys it.
    auto handle = routine.release();
    auto state = handle.promise().state;
    state->handle = handle;
    state->owner = &owner;
    state->lifecycle = this;
    // Listed before the first step, so that a stopAllRoutines() made within that step finds it.
    mRoutines.push_back(state);
    // The first step runs at once, up to the first wait, so the routine may already be over when
    // the caller gets its handle.
    resume(state);
    return RoutineHandle(state);
}

// Runs one step. The running flag refuses nested calls, since resuming a coroutine that is not
// suspended is undefined behaviour.
void Lifecycle::resume(const std::shared_ptr<detail::RoutineState>& state) {
    if (state->done || !state->handle || state->running) {
        return;
    }
    // The old wait is wiped before the step because the step records its next wait in the same
    // fields.
    state->wait = detail::WaitKind::None;
    state->awaited.reset();
    state->condition = nullptr;
    state->running = true;
    state->handle.resume();
    state->running = false;
    // A stop requested during the step is carried out only now, when the coroutine is no longer
    // executing and its frame can be destroyed.
    if (state->done || state->resumeWhenDone) {
        finish(state);
    }
}

void Lifecycle::finish(const std::shared_ptr<detail::RoutineState>& state) {
    if (state->handle) {
        // The handle is taken out of the state first, so that destructors of the coroutine's
        // locals that lead back here find nothing to resume or destroy.
        auto h = state->handle;
        state->handle = {};
        h.destroy();
    }
    state->done = true;
    state->resumeWhenDone = false;
    // Waiters resume in the same pass in which the awaited routine ends.
    auto waiters = std::move(state->waiters);
    state->waiters.clear();
    // A waiter at index 0 has already been passed over when the routine at index 3 ends, and would
    // lose a frame without this. Outside the routine pass nothing is resumed here; the next
    // routinePass() sees that the awaited routine is done.
    if (mInRoutinePass) {
        for (auto& w : waiters) {
            auto waiter = w.lock();
            // The waiter may have been stopped, or moved on to another wait, since it was added to
            // the list.
            if (waiter && !waiter->done && waiter->wait == detail::WaitKind::Routine &&
                waiter->awaited == state) {
                resume(waiter);
            }
        }
    }
}

void Lifecycle::stopRoutine(const std::shared_ptr<detail::RoutineState>& state) {
    if (!state || state->done) {
        return;
    }
    if (state->running) {
        // Stopping itself (or a routine further up the call stack): the step runs on to its next wait.
        state->resumeWhenDone = true;
        return;
    }
    finish(state);
}

void Lifecycle::stopAllRoutines(const Component& owner) {
    for (std::size_t i = 0; i < mRoutines.size(); ++i) {
        // The copied pointer keeps the state alive while it is being stopped, even if code run by
        // the stop starts a routine and makes mRoutines reallocate.
        auto s = mRoutines[i];
        if (s->owner == &owner) {
            stopRoutine(s);
        }
    }
}

void Lifecycle::stopRoutinesInTree(Node& root) {
    for (std::size_t i = 0; i < mRoutines.size(); ++i) {
        auto s = mRoutines[i];
        // done is tested first because the owner of a finished routine may be gone, and its
        // pointer must not be followed then.
        if (!s->done && s->owner != nullptr && s->owner->mNode != nullptr &&
            (s->owner->mNode == &root || s->owner->mNode->isChildOf(&root))) {
            stopRoutine(s);
        }
    }
}

// Checks each waiting routine once. Routines started during the pass lie beyond n and have already
// had their first step; finished ones are erased only after the loop, so the indexes hold.
void Lifecycle::routinePass() {
    mInRoutinePass = true;
    std::int64_t frame = mClock.frameCount;
    std::size_t n = mRoutines.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto s = mRoutines[i];
        if (s->done || s->running) {
            continue;
        }
        bool ready = false;
        switch (s->wait) {
        case detail::WaitKind::NextFrame:
            // A wait stamped with frame 7 holds throughout frame 7 and ends in frame 8.
            ready = s->waitFrame < frame;
            break;
        case detail::WaitKind::Seconds:
            // Even a wait of 0 seconds lasts until a later frame. The tolerance lets a wait of 0.5
            // from time 4.0 end at 4.4999995.
            ready = s->waitFrame < frame && mClock.time - s->waitStart + 1e-6 >= s->waitSeconds;
            break;
        case detail::WaitKind::Until:
            ready = !s->condition || s->condition();
            break;
        case detail::WaitKind::Routine:
            ready = !s->awaited || s->awaited->done;
            break;
        // End-of-frame waits belong to endOfFramePass(), and None means there is no wait to
        // fulfil.
        case detail::WaitKind::EndOfFrame:
        case detail::WaitKind::None:
            break;
        }
        if (ready) {
            resume(s);
        }
    }
    mInRoutinePass = false;
    std::erase_if(mRoutines, [](const auto& s) { return s->done; });
}

void Lifecycle::endOfFramePass() {
    // Raised before the walk: a wait stamped 5 is ready once the serial is 6, while one stamped 6
    // during this pass has to wait for the next.
    ++mEndOfFrameSerial;
    std::size_t n = mRoutines.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto s = mRoutines[i];
        if (!s->done && !s->running && s->wait == detail::WaitKind::EndOfFrame &&
            s->waitEndOfFrameSerial < mEndOfFrameSerial) {
            resume(s);
        }
    }
    std::erase_if(mRoutines, [](const auto& s) { return s->done; });
}

} // namespace engine
