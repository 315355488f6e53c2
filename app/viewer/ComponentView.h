#pragma once

#include "app/shared/BackgroundColor.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Published.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine

namespace app {

// A model's component view: its markers (the children of parent), switched on and off together, and the
// see-through look of the parts that are not chosen, dark or light after the 3D view's background.
class ComponentView : public engine::Behaviour<ComponentView> {
public:
    // The last one created.
    static inline engine::Published<ComponentView> Instance;

    engine::Node* parent = nullptr;
    std::vector<engine::Node*> componentIsolations;
    std::shared_ptr<engine::Material> transparentMatDark;
    std::shared_ptr<engine::Material> transparentMatLight;
    std::vector<engine::Node*> componentToggles;
    // The parts' own materials, recorded when enabled: every renderer below a part that no nearer part
    // of the list holds.
    struct RendererMaterials {
        engine::Weak<engine::MeshRenderer> renderer;
        std::vector<std::shared_ptr<engine::Material>> materials;
    };
    std::map<engine::Node*, std::vector<RendererMaterials>> componentMaterials;
    // The opaque set of the chosen label; none while no label is chosen.
    std::optional<std::vector<engine::Node*>> myIsosRefs;

    void ToggleComponents(bool toggle);
    void ToggleMaterials(const std::vector<engine::Node*>& myIsolations);
    void ToggleMaterials(const std::vector<engine::Node*>& myIsolations, BackgroundColor background);
    void ReapplyAllMaterials();
    void OnMaterialChanged(BackgroundColor bgColor);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void recordMaterials();

    engine::ScopedConnection mBackground;
};

} // namespace app
