#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>
#include <vector>

namespace app {

// A point of a model that a label names: the part's name, its bullet points, and the parts that stay
// opaque while its label is chosen (matched by node name). Markers announce when they appear and go.
class ComponentInfo : public engine::Behaviour<ComponentInfo> {
public:
    std::string componentName;
    std::vector<std::string> componentInformation;
    std::vector<engine::Node*> componentIsolations;
    // The marker's size in the authoring tool.
    float gizmoRadius = 0.25f;

    static inline engine::Event<ComponentInfo, ComponentInfo*> OnComponentEnable;
    static inline engine::Event<ComponentInfo, ComponentInfo*> OnComponentDisable;

    void remapReferences(const engine::CloneMap& map) override { map.remap(componentIsolations); }

private:
    void onEnable() override { OnComponentEnable.raise(this); }
    void onDisable() override { OnComponentDisable.raise(this); }
};

} // namespace app
