#pragma once

// The built-in resource types of engine/assets, for Resources::load<T>():
//   Texture: "<base>.png", ".jpg" or ".jpeg", decoded by content;
//   Node:    "<base>.glb", the template of the archive's first asset (it keeps its archive alive).

#include "engine/assets/Texture.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"

#include <filesystem>
#include <memory>
#include <type_traits>

namespace engine {

std::shared_ptr<Texture> loadResource(std::type_identity<Texture>, const std::filesystem::path& base);
std::shared_ptr<Node> loadResource(std::type_identity<Node>, const std::filesystem::path& base);

} // namespace engine
