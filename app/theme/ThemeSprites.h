#pragma once

#include "app/shared/BackgroundColor.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <type_traits>

namespace engine::ui {
struct Sprite;
}

namespace app {

// The sprites drawn for one background, kept in the built-in resources under "UI/Grey/<name>" and
// "UI/White/<name>": drawn in code and added, or pictures of the resources folder (<path>.png).
class ThemeSprites {
public:
    [[nodiscard]] static std::shared_ptr<engine::ui::Sprite> load(std::string_view path);
    // Keeps the sprite, under its own name, as the one for that background.
    static void add(BackgroundColor color, std::shared_ptr<engine::ui::Sprite> sprite);
};

} // namespace app

namespace engine::ui {

// Resources::load<Sprite>: a picture of the resources folder as a sprite named after its file.
std::shared_ptr<Sprite> loadResource(std::type_identity<Sprite>, const std::filesystem::path& base);

} // namespace engine::ui
