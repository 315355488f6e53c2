#include "app/viewer/ProductInformation.h"

#include "engine/assets/ArchiveComponent.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(ProductInformation, productName, productDetails, productID);

} // namespace app
