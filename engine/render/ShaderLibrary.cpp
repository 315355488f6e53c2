#include "engine/render/ShaderLibrary.h"

#include <array>
#include <utility>

namespace engine {

namespace {
struct Entry {
    std::string_view name;
    ShaderInfo info;
};
constexpr std::array ENTRIES{
    Entry{"Standard", {ShaderKind::Lit, false, false, true}},
    Entry{"Custom/SpecialTransparent", {ShaderKind::Lit, true, false, true}},
    Entry{"Unlit", {ShaderKind::Unlit, false, false, true}},
    Entry{"Unlit/Texture", {ShaderKind::Unlit, false, false, true}},
    Entry{"Unlit/Color", {ShaderKind::Unlit, false, false, true}},
    Entry{"Unlit/Transparent", {ShaderKind::Unlit, true, false, true}},
    Entry{"UI/Default", {ShaderKind::Unlit, true, false, true}},
    Entry{"Particles/Alpha Blended", {ShaderKind::Particle, true, false, true}},
    Entry{"Particles/Standard Unlit", {ShaderKind::Particle, true, false, true}},
    Entry{"Particles/Additive", {ShaderKind::Particle, true, true, true}},
    Entry{"AR/ShadowReceiver", {ShaderKind::ShadowReceiver, true, false, true}},
};
} // namespace

bool ShaderLibrary::exists(std::string_view name) {
    return find(name).known;
}

ShaderInfo ShaderLibrary::find(std::string_view name) {
    for (const auto& e : ENTRIES) {
        if (e.name == name) {
            return e.info;
        }
    }
    return ShaderInfo{ShaderKind::Lit, false, false, false};
}

std::vector<std::string> ShaderLibrary::names() {
    std::vector<std::string> out;
    for (const auto& e : ENTRIES) {
        out.emplace_back(e.name);
    }
    return out;
}

} // namespace engine
