#include "app/shared/ColorReferences.h"

namespace app {

SatcomColor* ColorReferences::entry(ColorType type) {
    switch (type) {
    case ColorType::primaryColor:
        return &primaryColor;
    case ColorType::secondaryColor:
        return &secondaryColor;
    case ColorType::textColor:
        return &primaryTextColor;
    }
    return nullptr;
}

void ColorReferences::Initialize(const std::string& defaultPrimaryHex, const std::string& defaultSecondaryHex,
                                 const std::string& defaultTextHex) {
    primaryColor.setDefaultColorFromHex(defaultPrimaryHex, true);
    secondaryColor.setDefaultColorFromHex(defaultSecondaryHex, true);
    primaryTextColor.setDefaultColorFromHex(defaultTextHex, true);
}

void ColorReferences::ChangeColorInApp(ColorType colorType, const std::string& hex) {
    useDefaultColor = false;
    if (SatcomColor* e = entry(colorType)) {
        e->setColorFromHex(hex);
    }
    // Listeners hear of the request even when the text was rejected.
    OnSatcomColorUpdate.raise(colorType);
}

void ColorReferences::ClearColorType() {
    useDefaultColor = true;
    OnSatcomClearColor.raise();
}

SatcomColor ColorReferences::GetColor(ColorType type) {
    const SatcomColor* e = entry(type);
    return e != nullptr ? *e : SatcomColor{};
}

} // namespace app
