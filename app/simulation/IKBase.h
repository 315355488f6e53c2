#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace app {

class IKJoint;

// The early per-joint look-at solver. Late in every frame while Active, and while the last joint's forward
// axis is more than 0.5 degrees off the target, each joint in turn turns towards its goal, the faster the
// closer the joint before it already is. When inactive the joints are back at their creation angles.
//
// Its two developer controls, "Test" and "Activate", are script commands ("ikbase-test" logs each inactive
// solver's error and joints, "ikbase-activate" activates them) instead of buttons drawn over the scene.
class IKBase : public engine::Behaviour<IKBase> {
public:
    bool Active = false;
    engine::Node* target = nullptr;
    std::vector<IKJoint*> joints;
    float speed = 3.0f; // 0.5 to 500
    float closenessTreshold = 10.0f;

    [[nodiscard]] float errorDegrees() const;
    // The developer controls.
    void Test() const;
    void Activate() { Active = true; }

    void remapReferences(const engine::CloneMap& map) override;

    IKBase() = default;
    IKBase(const IKBase& other);
    ~IKBase() override;

private:
    void awake() override;
    void lateUpdate() override;
    static void registerCommands();
};

} // namespace app
