#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace app {

// A badge that names what the 3D view shows, "Antenna" or "Satellite", with its own picture and colour.
class SwapImage : public engine::Behaviour<SwapImage> {
public:
    engine::Node* SatImage = nullptr;
    engine::Node* AntImage = nullptr;
    engine::Color SatColor{1.0f};
    engine::Color AntColor{1.0f};
    engine::ui::Image* bgImg = nullptr;
    engine::ui::Text* txt = nullptr;

    void SwapSat(bool ant);

    void remapReferences(const engine::CloneMap& map) override;
};

} // namespace app
