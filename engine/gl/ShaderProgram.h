#pragma once
// Inside of engine_gl: a linked GLSL program. Sources are written in GLSL ES 3.00 without the
// #version line; the line is chosen for the context (ES, or desktop 4.3+ which takes ES 3.00
// shaders, else 3.30 core, whose language the same bodies also compile as).

#include <string>

#include "engine/gl/Gl.h"

namespace engine {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Returns an empty string on success, else the compiler's or linker's message naming the
    // program.
    std::string build(const std::string& name, const char* vertexBody, const char* fragmentBody);
    void release();

    GLuint id() const { return program_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

    // "#version 300 es" or "#version 330 core", for the current context.
    static std::string versionLine();

private:
    GLuint program_ = 0;
};

}  // namespace engine
