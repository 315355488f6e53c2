#include "app/simulation/SatelliteSpinner.h"

#include "engine/assets/ArchiveComponent.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(SatelliteSpinner);

} // namespace app
