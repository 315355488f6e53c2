#include "app/viewer/IsolationObject.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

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
    origParents.clear();
    for (engine::Node* part : isolateTransforms) {
        origParents.push_back(part != nullptr ? part->parent() : nullptr);
    }
    if (isolationHull != nullptr) {
        isolationHull->setActive(false);
    }
    for (engine::Node* info : infoObjects) {
        if (info != nullptr) {
            info->setActive(false);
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
