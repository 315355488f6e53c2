#pragma once

#include "engine/ar/ArPlane.h"
#include "engine/ar/ArSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <vector>

namespace engine {

// Surfaces the session's planes in the scene, on the session origin's node: one child node with an ArPlane
// per plane, and three notices, each with the planes concerned in detection order. They come once per
// frame at most, in the platform-callback step, added before updated before removed, and only while the
// manager exists and is enabled; what changed meanwhile is told when it is enabled again. A removed plane's
// node is destroyed at the end of the frame that told it; when the manager itself goes, its planes go with
// it and nothing is told.
class ArPlaneManager : public Behaviour<ArPlaneManager> {
public:
    using PlaneList = std::vector<ArPlane*>;

    explicit ArPlaneManager(ArSystem& system) : mSystem(system) {}
    ArPlaneManager(const ArPlaneManager& other);

    // What the session is asked to detect. Planes a script injects come whatever the mode.
    PlaneDetectionMode requestedDetectionMode = PlaneDetectionMode::Everything;

    Event<ArPlaneManager, const PlaneList&> planesAdded;
    Event<ArPlaneManager, const PlaneList&> planesUpdated;
    Event<ArPlaneManager, const PlaneList&> planesRemoved;

    // The planes known now, in detection order.
    [[nodiscard]] PlaneList trackables() const;
    [[nodiscard]] ArPlane* getPlane(const TrackableId& id) const;

private:
    friend class ArSystem;

    struct Entry {
        TrackableId id;
        std::uint64_t revision = 0;
        Weak<ArPlane> plane;
    };

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void sync(const std::vector<BoundedPlane>& planes);
    ArPlane* create(const BoundedPlane& plane);

    ArSystemRef mSystem;
    std::vector<Entry> mEntries;
};

} // namespace engine
