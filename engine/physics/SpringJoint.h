#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class RigidBody;

// Pulls the rigid body on its node towards a connected body, or towards a point in the world when it has
// none: a spring of stiffness `spring` and damping `damper` that is slack while the distance between the
// two anchors lies within [minDistance, maxDistance]. It pulls the body's centre and does not turn it.
//
// With autoConfigureConnectedAnchor (the default) the connected anchor is placed, when the joint first
// acts and whenever the connected body is set, where the body's anchor is at that moment: the spring
// starts at rest and the body swings about that place when either end moves or gravity pulls.
class SpringJoint : public Behaviour<SpringJoint> {
public:
    // In the body's node space.
    Vec3 anchor{0.0f};
    // In the connected body's node space, or a world point without a connected body.
    Vec3 connectedAnchor{0.0f};
    bool autoConfigureConnectedAnchor = true;
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;

    [[nodiscard]] RigidBody* connectedBody() const { return mConnected.get(); }
    void setConnectedBody(RigidBody* body);

    [[nodiscard]] Vec3 worldAnchor() const;
    [[nodiscard]] Vec3 worldConnectedAnchor() const;

    // Adds this step's spring force to the bodies (the physics step calls it before integrating).
    void applyForces();

    void remapReferences(const CloneMap& map) override;

private:
    void onEnable() override;
    void onDisable() override;

    Weak<RigidBody> mConnected;
    bool mConfigured = false;
    bool mWarned = false;
};

} // namespace engine
