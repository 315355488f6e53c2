#include "app/viewer/Scenery.h"

#include "engine/assets/ArchiveComponent.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(Scenery);

} // namespace app
