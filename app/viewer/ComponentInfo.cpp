/*
 * Hands ComponentInfo's name, information, isolations and gizmo radius to the archive component
 * macro.
 */
#include "app/viewer/ComponentInfo.h"

#include "engine/assets/ArchiveComponent.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(ComponentInfo, componentName, componentInformation, componentIsolations,
                           gizmoRadius);

} // namespace app
