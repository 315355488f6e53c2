#pragma once

#include "engine/core/Component.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class Node;
}
namespace engine::ui {
class Image;
class Text;
struct Sprite;
} // namespace engine::ui

namespace app {

// The product view's gesture help: touch or mouse pictures and texts for rotate, zoom and pan; the
// touch-only gestures (satellite, movement, dome) are hidden on mouse devices.
class UIInstructionWrapper : public engine::Behaviour<UIInstructionWrapper> {
public:
    // UI References
    engine::Node* rotate = nullptr;
    engine::Node* zoom = nullptr;
    engine::Node* pan = nullptr;
    engine::ui::Image* satellite = nullptr;
    engine::ui::Image* movement = nullptr;
    engine::ui::Image* dome = nullptr;
    // Texture References: rotate, zoom, pan.
    std::array<std::shared_ptr<engine::ui::Sprite>, 3> touch;
    std::array<std::shared_ptr<engine::ui::Sprite>, 3> mouse;

    std::string touch_rotate = "1 finger drag";
    std::string touch_zoom = "pinch";
    std::string touch_pan = "3 finger drag";
    std::string mouse_rotate = "left click";
    std::string mouse_zoom = "scroll";
    std::string mouse_pan = "right click";

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void show(const std::array<std::shared_ptr<engine::ui::Sprite>, 3>& sprites, const std::string& r,
              const std::string& z, const std::string& p);

    engine::ui::Text* mRotateText = nullptr;
    engine::ui::Text* mZoomText = nullptr;
    engine::ui::Text* mPanText = nullptr;
};

} // namespace app
