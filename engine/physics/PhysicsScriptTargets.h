#pragma once

namespace engine {

class ScriptTargets;

// Lets the tap-node and drag-node script steps aim at colliders: a collider's outline on the screen, seen
// through the camera that draws it, and the collider a press at a point would reach (as the pointer's
// press on colliders finds it), in the running application. Returns the provider's id.
int addPhysicsScriptTargets(ScriptTargets& targets);

} // namespace engine
