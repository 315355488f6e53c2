/*
 * Connects sprites to the engine's resource store: the loader builds a sprite from the texture at
 * the same base path, named after its last part, and add registers a ready one under its
 * background colour and name.
 */
#include "app/theme/ThemeSprites.h"

#include "engine/assets/ResourceLoaders.h"
#include "engine/ui/Sprite.h"

#include <string>

namespace engine::ui {

std::shared_ptr<Sprite> loadResource(std::type_identity<Sprite>, const std::filesystem::path& base) {
    auto texture = engine::loadResource(std::type_identity<Texture>{}, base);
    return texture != nullptr ? Sprite::fromTexture(base.filename().string(), std::move(texture)) : nullptr;
}

} // namespace engine::ui

namespace app {

std::shared_ptr<engine::ui::Sprite> ThemeSprites::load(std::string_view path) {
    return engine::Resources::load<engine::ui::Sprite>(path);
}

void ThemeSprites::add(BackgroundColor color, std::shared_ptr<engine::ui::Sprite> sprite) {
    if (sprite == nullptr) {
        return;
    }
    // Built before the call below, because the move there hands the sprite over and its name could
    // no longer be read.
    const std::string path = std::string("UI/") + toString(color) + "/" + sprite->name;
    engine::Resources::add<engine::ui::Sprite>(path, std::move(sprite));
}

} // namespace app
