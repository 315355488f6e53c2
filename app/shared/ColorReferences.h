#pragma once

#include "app/shared/SatcomColor.h"
#include "engine/core/Event.h"

#include <string>

namespace app {

enum class ColorType { primaryColor = 0, secondaryColor = 1, textColor = 2 };

// The app's three colours, which a partner login can change and the themed elements follow.
class ColorReferences {
public:
    static inline SatcomColor primaryColor;
    static inline SatcomColor secondaryColor;
    static inline SatcomColor primaryTextColor;
    static inline bool useDefaultColor = false;

    static inline engine::Event<ColorReferences, ColorType> OnSatcomColorUpdate;
    static inline engine::Event<ColorReferences> OnSatcomClearColor;

    static void Initialize(const std::string& defaultPrimaryHex, const std::string& defaultSecondaryHex,
                           const std::string& defaultTextHex);
    static void ChangeColorInApp(ColorType colorType, const std::string& hex);
    static void ClearColorType();
    static SatcomColor GetColor(ColorType type);

private:
    static SatcomColor* entry(ColorType type);
};

} // namespace app
