#pragma once

#include <memory>

namespace engine {
class Texture;
namespace ui {
struct Sprite;
}
} // namespace engine

namespace app {

// The pictures of the AR visuals, drawn once on the CPU in white (tinted where they are used).
class ARPictures {
public:
    // The plane-found ripple: a bright ring at the rim over a faint grid of dots, clear in the middle.
    // Painted on first use, then shared.
    static std::shared_ptr<engine::Texture> ripple();
    // The placement indicator's arrow, pointing down.
    static std::shared_ptr<engine::ui::Sprite> arrow();
    // A soft round shadow, dense in the middle and fading to the rim.
    static std::shared_ptr<engine::ui::Sprite> softDisc();

private:
    static std::shared_ptr<engine::Texture> paintRipple();
};

} // namespace app
