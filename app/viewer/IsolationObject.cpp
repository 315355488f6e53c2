#include "app/viewer/IsolationObject.h"

#include "app/viewer/CameraManager.h"
#include "app/viewer/ComponentInfo.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(IsolationObject, isolateTransforms, infoObjects, isolationInfo, isolationHull,
                           orbitDistance, orbitXY, orbitCenter, orbitScale, optimizationHidden, isRoot,
                           startPosition, startRotation);

void IsolationObject::awake() {
    if (isRoot) {
        sRootObject.publish(*this);
    }
    // Hidden until the part is isolated. Done as the model comes to life rather than at its first frame, so
    // that the framing of a newly placed model sees what will be drawn.
    recordParents();
    if (isolationHull != nullptr) {
        isolationHull->setActive(false);
    }
    for (engine::Node* info : infoObjects) {
        if (info != nullptr) {
            info->setActive(false);
        }
    }
}

void IsolationObject::recordParents() {
    origParents.clear();
    for (engine::Node* part : isolateTransforms) {
        origParents.push_back(part != nullptr ? part->parent() : nullptr);
    }
}

// The component markers are not part of the model's look: hiding them would take their labels, and with
// them the way back out of the isolation.
bool IsolationObject::holdsMarkers(const engine::Node& n) const {
    return const_cast<engine::Node&>(n).getComponentInChildren<ComponentInfo>(true) != nullptr;
}

void IsolationObject::Toggle(bool toggleOn) {
    if (toggleOn && !mIsolated && origParents.size() != isolateTransforms.size()) {
        recordParents(); // isolated before it came to life
    }
    mIsolated = toggleOn;
    for (engine::Node* info : infoObjects) {
        if (info != nullptr) {
            info->setActive(toggleOn);
        }
    }
    const bool hasParts = std::any_of(isolateTransforms.begin(), isolateTransforms.end(),
                                      [](const engine::Node* n) { return n != nullptr; });
    if (hasParts && isolationHull != nullptr) {
        isolationHull->setActive(toggleOn);
        for (std::size_t i = 0; i < isolateTransforms.size(); ++i) {
            engine::Node* part = isolateTransforms[i];
            engine::Node* home = i < origParents.size() ? origParents[i] : nullptr;
            if (part != nullptr) {
                part->setParent(toggleOn ? isolationHull : home, true);
            }
        }
        if (engine::Node* around = isolationHull->parent()) {
            for (engine::Node* sibling : around->children()) {
                if (sibling != isolationHull && sibling != isolationInfo && !holdsMarkers(*sibling)) {
                    sibling->setActive(!toggleOn);
                }
            }
        }
    }
    if (auto* cameras = CameraManager::Instance()) {
        // Back out, the camera returns to the model's own framing.
        cameras->SetIsolationToggle(toggleOn ? this : IsolationObject::rootObject());
    }
    ShowOptimizationHidden(toggleOn);
}

void IsolationObject::ShowOptimizationHidden(bool toggle) {
    for (engine::Node* n : optimizationHidden) {
        if (n != nullptr) {
            n->setActive(toggle);
        }
    }
}

void IsolationObject::remapReferences(const engine::CloneMap& map) {
    map.remap(isolateTransforms);
    map.remap(origParents);
    map.remap(infoObjects);
    map.remap(isolationInfo);
    map.remap(isolationHull);
    map.remap(optimizationHidden);
}

} // namespace app
