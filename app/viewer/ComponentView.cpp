/*
 * Keeps two things for a model: markers that are shown or hidden as a group, and the materials of
 * its parts, which give way to a see-through one while a label is chosen. Enabling takes a
 * snapshot of both, and the toggles work from that snapshot. The last chosen set stays in
 * myIsosRefs, so that a background change can apply the other see-through material without a new
 * choice. Restoring the materials clears that set.
 */
#include "app/viewer/ComponentView.h"

#include "app/shared/ViewerSurroundings.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/assets/Material.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(ComponentView, parent, componentIsolations);

void ComponentView::awake() {
    Instance.publish(*this);
}

void ComponentView::onDestroy() {
    Instance.withdraw(*this);
}

void ComponentView::onEnable() {
    if (auto* changes = ViewerSurroundings::of(app()).backgroundColorChanges()) {
        mBackground = changes->connect([this](BackgroundColor c) { OnMaterialChanged(c); });
    }
    // The child list is copied here, so markers added to parent later are not toggled until the
    // next enable.
    componentToggles.clear();
    if (parent != nullptr) {
        componentToggles = parent->children();
        for (engine::Node* marker : componentToggles) {
            marker->setActive(false);
        }
    }
    recordMaterials();
}

void ComponentView::onDisable() {
    mBackground.disconnect();
    componentToggles.clear();
    componentMaterials.clear();
}

// Must run while the renderers wear their own materials, since what it stores is what gets
// restored. If listed part A holds listed part B, a renderer under B climbs to B first and is
// stored under B only; choosing A alone then turns it see-through.
void ComponentView::recordMaterials() {
    componentMaterials.clear();
    auto nearestPart = [this](engine::Node* n) -> engine::Node* {
        for (; n != nullptr; n = n->parent()) {
            if (std::find(componentIsolations.begin(), componentIsolations.end(), n) !=
                componentIsolations.end()) {
                return n;
            }
        }
        return nullptr;
    };
    for (engine::Node* part : componentIsolations) {
        if (part == nullptr) {
            continue;
        }
        std::vector<RendererMaterials>& kept = componentMaterials[part];
        for (engine::MeshRenderer* r : part->getComponentsInChildren<engine::MeshRenderer>(true)) {
            // A part inside another part keeps its own renderers.
            if (nearestPart(&r->node()) == part) {
                kept.push_back({engine::Weak<engine::MeshRenderer>(r), r->sharedMaterials()});
            }
        }
    }
}

void ComponentView::ToggleComponents(bool toggle) {
    if (node().isPendingDestroy()) {
        return; // the model is going: its markers go with it
    }
    for (engine::Node* marker : componentToggles) {
        marker->setActive(toggle);
    }
    // Hiding the markers also ends the choice of a label; showing them leaves the materials alone.
    if (!toggle) {
        ReapplyAllMaterials();
    }
}

void ComponentView::ToggleMaterials(const std::vector<engine::Node*>& myIsolations) {
    ToggleMaterials(myIsolations, ViewerSurroundings::of(app()).backgroundColor());
}

void ComponentView::ToggleMaterials(const std::vector<engine::Node*>& myIsolations,
                                    BackgroundColor background) {
    if (node().isPendingDestroy()) {
        return;
    }
    // Kept even if no renderer changes, because OnMaterialChanged repeats the call from it.
    myIsosRefs = myIsolations;
    const std::shared_ptr<engine::Material>& seeThrough =
        background == BackgroundColor::White ? transparentMatLight : transparentMatDark;
    for (engine::Node* part : componentIsolations) {
        auto it = componentMaterials.find(part);
        if (part == nullptr || it == componentMaterials.end()) {
            continue;
        }
        // Named alike is the same part: a template's copy of it stays opaque too.
        const bool opaque =
            std::any_of(myIsolations.begin(), myIsolations.end(),
                        [part](const engine::Node* n) { return n != nullptr && n->name == part->name; });
        for (const RendererMaterials& entry : it->second) {
            engine::MeshRenderer* r = entry.renderer.get();
            if (r == nullptr) {
                continue;
            }
            if (opaque) {
                // An earlier choice may have left this part see-through, so its own materials are
                // set again.
                r->setSharedMaterials(entry.materials);
            } else if (seeThrough != nullptr) {
                // One entry for each recorded slot: a renderer with three materials gets the
                // see-through one three times.
                r->setSharedMaterials(
                    std::vector<std::shared_ptr<engine::Material>>(entry.materials.size(), seeThrough));
            }
        }
    }
}

void ComponentView::ReapplyAllMaterials() {
    if (node().isPendingDestroy()) {
        return;
    }
    for (auto& [part, entries] : componentMaterials) {
        for (const RendererMaterials& entry : entries) {
            if (engine::MeshRenderer* r = entry.renderer.get()) {
                r->setSharedMaterials(entry.materials);
            }
        }
    }
    // Without this, the next background change would make the parts see-through again.
    myIsosRefs.reset();
}

void ComponentView::OnMaterialChanged(BackgroundColor bgColor) {
    if (myIsosRefs) {
        // A copy, because ToggleMaterials assigns myIsosRefs while its argument is still in use.
        const std::vector<engine::Node*> chosen = *myIsosRefs;
        ToggleMaterials(chosen, bgColor);
        engine::Log::info("Toggling Materials");
    }
}

void ComponentView::remapReferences(const engine::CloneMap& map) {
    map.remap(parent);
    map.remap(componentIsolations);
    map.remap(componentToggles);
    // The entries are keyed by the source model's nodes, so a clone drops them and records its own
    // when it is enabled.
    componentMaterials.clear();
    myIsosRefs.reset();
}

} // namespace app
