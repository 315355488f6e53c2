#include "app/viewer/IsolationObject.h"

#include "engine/assets/ArchiveComponent.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(IsolationObject, isolateTransforms, infoObjects, isolationInfo, isolationHull,
                           orbitDistance, orbitXY, orbitCenter, orbitScale, optimizationHidden, isRoot,
                           startPosition, startRotation);

void IsolationObject::awake() {
    if (isRoot) {
        sRootObject.publish(*this);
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
