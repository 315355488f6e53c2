#pragma once

#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// A linked GLSL 3.30 program with cached uniform locations. Needs a current GL context for its whole life.
// Also meant for other GL drawing of the engine (the UI toolkit's batches).
class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ~ShaderProgram();

    // Compiles and links; the error text carries the driver's log. Attribute locations come from the
    // sources' layout qualifiers.
    static Result<ShaderProgram> build(std::string_view name, std::string_view vertexSource,
                                       std::string_view fragmentSource);

    [[nodiscard]] bool valid() const { return mId != 0; }
    [[nodiscard]] unsigned id() const { return mId; }
    [[nodiscard]] const std::string& name() const { return mName; }
    void use() const;
    // Forgets the program without a GL call, for when its context is already gone.
    void abandon() {
        mId = 0;
        mLocations.clear();
    }

    // -1 for a uniform the program does not have (the driver may drop unused ones); setters ignore it.
    int location(const char* uniform);
    void set(const char* uniform, int value);
    void set(const char* uniform, glm::ivec2 value);
    void set(const char* uniform, float value);
    void set(const char* uniform, Vec2 value);
    void set(const char* uniform, Vec3 value);
    void set(const char* uniform, Vec4 value);
    void set(const char* uniform, const Mat4& value);
    void set(const char* uniform, const glm::mat3& value);

private:
    unsigned mId = 0;
    std::string mName;
    std::unordered_map<std::string, int> mLocations;
};

} // namespace engine
