#pragma once

namespace engine {
class ComponentRegistry;
}

namespace app {

// Registers the simulation's components, with their fields, for model archives' node extras. Field names
// are the components' own; node references are paths from the asset root. Lists of vectors are flat
// number lists (AngularShakes: x, y, z, x, y, z, ...).
void registerSimulationComponents(engine::ComponentRegistry& registry);

} // namespace app
