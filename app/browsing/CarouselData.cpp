#include "app/browsing/CarouselData.h"

#include "app/browsing/CarouselElement.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"

namespace app {

void CarouselData::awake() {
    MinScale = 0.0075f;
    MaxScale = 0.01f;
    Threshold = 10.0f;
    SetSKUValuesForElements();
}

void CarouselData::SetSKUValuesForElements() {
    std::vector<engine::Node*> children = node().children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto* element = children[i]->getComponent<CarouselElement>();
        if (element == nullptr) {
            engine::Log::warning("CarouselData: the wheel's child " + children[i]->name +
                                 " is not a carousel element; give it a CarouselElement");
            continue;
        }
        if (i >= skuValues.size()) {
            engine::Log::warning("CarouselData: no SKU for the element " + children[i]->name +
                                 "; list one SKU per element");
            continue;
        }
        element->productSku = skuValues[i];
    }
}

void CarouselData::remapReferences(const engine::CloneMap& map) {
    map.remap(carouselCamera);
    map.remap(productModalView);
}

} // namespace app
