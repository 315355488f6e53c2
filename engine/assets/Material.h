/*
 * Holds the values a surface is drawn with and gives them out either as plain fields or by string
 * key. The keys "_Color", "_Metallic" and "_Glossiness" lead to the color, metallic and smoothness
 * fields, so a value set one way is read back the other; other keys live in the two maps. Reading
 * a key that was not set gives zero rather than an error.
 */
#pragma once

#include "engine/assets/Texture.h"
#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

enum class AlphaMode { Opaque, Blend, Mask };

// Surface description for the renderer. Shaders are referred to by name ("Standard", "Unlit",
// "Custom/SpecialTransparent"); the renderer maps the name to its program.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, std::string shader = "Standard")
        : name(std::move(name)), shader(std::move(shader)) {}

    std::string name;
    std::string shader = "Standard";
    Color color{1.0f};
    std::shared_ptr<Texture> mainTexture;
    Vec2 mainTextureOffset{0.0f};
    Vec2 mainTextureScale{1.0f};
    float metallic = 0.0f;
    float smoothness = 0.5f;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;

    // Named extras a shader may read ("_EmissionColor", "_Glossiness", ...). "_Color" is the main colour.
    std::map<std::string, Color, std::less<>> colors;
    // std::less<> lets find() take a string_view without building a std::string; storing a new key
    // still needs one.
    std::map<std::string, float, std::less<>> floats;

    [[nodiscard]] Color getColor(std::string_view key) const {
        if (key == "_Color") {
            return color;
        }
        auto it = colors.find(key);
        // A colour that was not set comes back as zero in each component, not as white.
        return it == colors.end() ? Color{0.0f} : it->second;
    }
    void setColor(std::string_view key, Color value) {
        if (key == "_Color") {
            color = value;
        } else {
            colors[std::string(key)] = value;
        }
    }
    [[nodiscard]] bool hasFloat(std::string_view key) const { return floats.find(key) != floats.end(); }
    [[nodiscard]] float getFloat(std::string_view key) const {
        if (key == "_Metallic") {
            return metallic;
        }
        if (key == "_Glossiness") {
            return smoothness;
        }
        auto it = floats.find(key);
        return it == floats.end() ? 0.0f : it->second;
    }
    void setFloat(std::string_view key, float value) {
        if (key == "_Metallic") {
            metallic = value;
        } else if (key == "_Glossiness") {
            smoothness = value;
        } else {
            floats[std::string(key)] = value;
        }
    }
    // Mask does not count as transparent, while "Custom/SpecialTransparent" does even when
    // alphaMode is Opaque.
    [[nodiscard]] bool transparent() const {
        return alphaMode == AlphaMode::Blend || shader == "Custom/SpecialTransparent";
    }
};

} // namespace engine
