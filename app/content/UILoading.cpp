#include "app/content/UILoading.h"

#include "app/shared/Nodes.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

void UILoading::StartLoading() {
    if (loadingObject != nullptr) {
        isLoading = true;
        loadingObject->setActive(true);
    }
}

void UILoading::StopLoading() {
    if (loadingObject != nullptr) {
        isLoading = false;
        loadingObject->setActive(false);
    }
}

void UILoading::update() {
    if (!isLoading) {
        return;
    }
    turnRings(rotatingObjects, rotationSpeed, speedDifference, engine::Time::deltaTime());
}

void UILoading::remapReferences(const engine::CloneMap& map) {
    map.remap(rotatingObjects);
    map.remap(loadingObject);
}

} // namespace app
