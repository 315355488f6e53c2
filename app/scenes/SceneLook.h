#pragma once

// The look of the app's screens in one place: the palette, the type scale, the spacing grid and the
// sprites the screens are drawn with (rounded panels, soft shadows, gradients, icons, the app's mark).

#include "engine/core/Math.h"

#include <memory>

namespace engine {
class Texture;
namespace ui {
struct Sprite;
}
} // namespace engine

namespace app::look {

// The palette: the app's default colours and what is derived from them.
inline const engine::Color PRIMARY = engine::math::rgba8(0x00, 0xAE, 0xEF);
inline const engine::Color PRIMARY_PRESSED = engine::math::rgba8(0x00, 0x99, 0xD2);
inline const engine::Color SECONDARY = engine::math::rgba8(0x2B, 0x36, 0x3E);
inline const engine::Color TEXT = engine::math::rgba8(0x32, 0x32, 0x32);
inline const engine::Color MUTED = engine::math::rgba8(0x32, 0x32, 0x32, 153); // text at 60 %
inline const engine::Color SURFACE = engine::math::rgba8(255, 255, 255, 245);
inline const engine::Color WHITE = engine::math::rgba8(255, 255, 255);
inline const engine::Color ERROR = engine::math::rgba8(0xC6, 0x28, 0x28);
inline const engine::Color DIVIDER = engine::math::rgba8(0x2B, 0x36, 0x3E, 28);
inline const engine::Color SCRIM = engine::math::rgba8(0x14, 0x1A, 0x1F, 110);
inline const engine::Color SHADOW = engine::math::rgba8(0, 0, 0, 36);
// Behind the carousel: the light grey of the 3D view, a touch lighter.
inline const engine::Color STAGE = engine::math::rgba8(226, 230, 234);
// Text and icons on the dark surfaces.
inline const engine::Color ON_DARK = engine::math::rgba8(255, 255, 255);
inline const engine::Color ON_DARK_MUTED = engine::math::rgba8(255, 255, 255, 166);

// Space: an 8-unit grid.
inline constexpr float GRID = 8.0f;
inline constexpr float TOUCH = 48.0f; // the smallest touch target
inline constexpr float PADDING = 16.0f;
inline constexpr float CORNER = 12.0f;

// The type scale (canvas units), for wide and for narrow screens.
struct TypeScale {
    float title;
    float heading;
    float body;
    float label;
    float caption;
};
inline constexpr TypeScale WIDE_TYPE{32.0f, 22.0f, 16.0f, 15.0f, 12.0f};
inline constexpr TypeScale NARROW_TYPE{24.0f, 18.0f, 14.0f, 13.0f, 11.0f};

// The glyphs of the icon buttons.
enum class Icon {
    Menu,
    ChevronLeft,
    ChevronRight,
    Back,
    Close,
    Home,
    Grid,
    Globe,
    Offline,
    Alert,
    Search,
    Trash,
    // The product view's.
    Controls,
    Antenna,
    Satellite,
    Info,
    Help,
};

// A white rounded rectangle to draw sliced, with corners of radius canvas units.
std::shared_ptr<engine::ui::Sprite> rounded(float radius);
// A soft shadow for a rounded panel: sliced, radius + blur wider than the panel on every side.
std::shared_ptr<engine::ui::Sprite> softShadow(float radius, float blur);
// White at the top fading to nothing at the bottom (flip the rectangle for the other way).
std::shared_ptr<engine::ui::Sprite> verticalFade();
// An opaque background of the base colour under a white light from the top: the vertical fade at the
// light's strength over the base, as one picture, so that a full-screen stage is drawn once.
std::shared_ptr<engine::ui::Sprite> litStage(engine::Color base, float light);
// White at the left fading to nothing at the right.
std::shared_ptr<engine::ui::Sprite> horizontalFade();
std::shared_ptr<engine::ui::Sprite> icon(Icon which);
// The app's mark: a dish antenna and its signal in white on a round primary badge.
std::shared_ptr<engine::ui::Sprite> appMark();

} // namespace app::look
