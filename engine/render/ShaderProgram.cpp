#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

namespace engine {

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) {
        log.pop_back();
    }
    return log;
}

GLuint compile(GLenum stage, std::string_view source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : mId(std::exchange(other.mId, 0)), mName(std::move(other.mName)),
      mLocations(std::move(other.mLocations)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        if (mId != 0) {
            glDeleteProgram(mId);
        }
        mId = std::exchange(other.mId, 0);
        mName = std::move(other.mName);
        mLocations = std::move(other.mLocations);
    }
    return *this;
}

ShaderProgram::~ShaderProgram() {
    if (mId != 0) {
        glDeleteProgram(mId);
    }
}

Result<ShaderProgram> ShaderProgram::build(std::string_view name, std::string_view vertexSource,
                                           std::string_view fragmentSource) {
    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) {
        return Result<ShaderProgram>::failure("ShaderProgram: vertex shader of " + std::string(name) +
                                              " does not compile: " + error);
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return Result<ShaderProgram>::failure("ShaderProgram: fragment shader of " + std::string(name) +
                                              " does not compile: " + error);
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string log = infoLog(program, true);
        glDeleteProgram(program);
        return Result<ShaderProgram>::failure("ShaderProgram: " + std::string(name) +
                                              " does not link: " + log);
    }
    ShaderProgram p;
    p.mId = program;
    p.mName = std::string(name);
    return Result<ShaderProgram>(std::move(p));
}

void ShaderProgram::use() const {
    glUseProgram(mId);
}

int ShaderProgram::location(const char* uniform) {
    auto it = mLocations.find(uniform);
    if (it != mLocations.end()) {
        return it->second;
    }
    int loc = glGetUniformLocation(mId, uniform);
    mLocations.emplace(uniform, loc);
    return loc;
}

void ShaderProgram::set(const char* uniform, int value) {
    if (int loc = location(uniform); loc >= 0) {
        glUniform1i(loc, value);
    }
}
void ShaderProgram::set(const char* uniform, glm::ivec2 value) {
    if (int loc = location(uniform); loc >= 0) {
        glUniform2i(loc, value.x, value.y);
    }
}
void ShaderProgram::set(const char* uniform, float value) {
    if (int loc = location(uniform); loc >= 0) {
        glUniform1f(loc, value);
    }
}
void ShaderProgram::set(const char* uniform, Vec2 value) {
    if (int loc = location(uniform); loc >= 0) {
        glUniform2fv(loc, 1, glm::value_ptr(value));
    }
}
void ShaderProgram::set(const char* uniform, Vec3 value) {
    if (int loc = location(uniform); loc >= 0) {
        glUniform3fv(loc, 1, glm::value_ptr(value));
    }
}
void ShaderProgram::set(const char* uniform, Vec4 value) {
    if (int loc = location(uniform); loc >= 0) {
        glUniform4fv(loc, 1, glm::value_ptr(value));
    }
}
void ShaderProgram::set(const char* uniform, const Mat4& value) {
    if (int loc = location(uniform); loc >= 0) {
        glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(value));
    }
}
void ShaderProgram::set(const char* uniform, const glm::mat3& value) {
    if (int loc = location(uniform); loc >= 0) {
        glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(value));
    }
}

} // namespace engine
