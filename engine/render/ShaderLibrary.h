#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the renderer draws a material, chosen by the material's shader name.
enum class ShaderKind {
    Lit,            // physically based: main colour and texture, metallic, smoothness
    Unlit,          // main colour times texture
    Particle,       // vertex colour times texture (or a soft disc), blended
    ShadowReceiver, // a soft dark blob in the middle of the surface (the AR shadow plane)
};

struct ShaderInfo {
    ShaderKind kind = ShaderKind::Lit;
    bool transparent = false; // always drawn blended, whatever the material's alpha mode
    bool additive = false;
    bool known = true;
};

// The built-in shaders by name:
//   "Standard"                     lit
//   "Custom/SpecialTransparent"    lit, blended; the main colour's alpha is the object's opacity
//   "Unlit", "Unlit/Texture", "Unlit/Color"   unlit; "Unlit/Transparent" blended
//   "UI/Default"                   unlit, blended
//   "Particles/Alpha Blended", "Particles/Standard Unlit"   particles; "Particles/Additive" adds light
//   "AR/ShadowReceiver"            shadow blob
// Any other name draws as "Standard" (the renderer warns once per name).
class ShaderLibrary {
public:
    [[nodiscard]] static bool exists(std::string_view name);
    [[nodiscard]] static ShaderInfo find(std::string_view name);
    [[nodiscard]] static std::vector<std::string> names();
};

} // namespace engine
