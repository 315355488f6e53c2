#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Published.h"

#include <vector>

namespace app {

// Marks a part of a model (or, with isRoot, the whole model) with the camera framing that shows it, and for
// the root the pose the model is placed with. Isolating it moves its parts into the isolation hull, hides
// the rest of the model beside the hull, shows its info objects and flies the orbit camera to its framing;
// restoring it puts everything back. Transform references are held as their nodes, so that copies of a
// model template can remap them.
class IsolationObject : public engine::Behaviour<IsolationObject> {
public:
    std::vector<engine::Node*> isolateTransforms;
    std::vector<engine::Node*> origParents;
    std::vector<engine::Node*> infoObjects;
    engine::Node* isolationInfo = nullptr;
    engine::Node* isolationHull = nullptr;
    float orbitDistance = 1.0f;
    engine::Vec2 orbitXY{0.0f, 30.0f};
    engine::Vec3 orbitCenter{0.0f};
    float orbitScale = 1.0f;
    std::vector<engine::Node*> optimizationHidden;
    bool isRoot = false;
    engine::Vec3 startPosition{0.0f};
    engine::Vec3 startRotation{0.0f};

    // The most recently created root isolation object; null once it is gone.
    static IsolationObject* rootObject() { return sRootObject.get(); }

    void Toggle(bool toggleOn);
    void ShowOptimizationHidden(bool toggle);
    [[nodiscard]] bool isolated() const { return mIsolated; }

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void recordParents();
    [[nodiscard]] bool holdsMarkers(const engine::Node& n) const;

    bool mIsolated = false;

    static inline engine::Published<IsolationObject> sRootObject;
};

} // namespace app
