#include "app/simulation/SwapImage.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace app {

void SwapImage::SwapSat(bool ant) {
    if (bgImg != nullptr) {
        bgImg->color = ant ? AntColor : SatColor;
    }
    if (SatImage != nullptr) {
        SatImage->setActive(!ant);
    }
    if (AntImage != nullptr) {
        AntImage->setActive(ant);
    }
    if (txt != nullptr) {
        txt->text = ant ? "Antenna" : "Satellite";
    }
}

void SwapImage::remapReferences(const engine::CloneMap& map) {
    map.remap(SatImage);
    map.remap(AntImage);
    map.remap(bgImg);
    map.remap(txt);
}

} // namespace app
