#include "app/viewer/IsolationObjectScreenSizeAdapter.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/viewer/IsolationObject.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Application.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(IsolationObjectScreenSizeAdapter, isoObject, orbitDistanceTablet,
                           orbitDistanceMobile, orbitXYTablet, orbitXYMobile, orbitCenterTablet,
                           orbitCenterMobile);

// On awakening rather than at the first start: the camera takes the model's framing as soon as the model
// is placed, in the same frame.
void IsolationObjectScreenSizeAdapter::awake() {
    if (isoObject == nullptr) {
        isoObject = getComponent<IsolationObject>();
    }
    Apply();
}

void IsolationObjectScreenSizeAdapter::Apply() {
    if (isoObject == nullptr) {
        return;
    }
    const bool phone = ViewerSurroundings::of(app()).mobileLayout();
    isoObject->orbitDistance = phone ? orbitDistanceMobile : orbitDistanceTablet;
    isoObject->orbitXY = phone ? orbitXYMobile : orbitXYTablet;
    isoObject->orbitCenter = phone ? orbitCenterMobile : orbitCenterTablet;
}

void IsolationObjectScreenSizeAdapter::remapReferences(const engine::CloneMap& map) {
    map.remap(isoObject);
}

} // namespace app
