/*
 * Builds one GL program from a vertex and a fragment body and owns it through program_. build()
 * drops the previous program first, puts the same header before both bodies, then compiles, links
 * and checks. A failed build deletes the shaders or program it made and leaves program_ at 0, so a
 * former program does not survive it. Calls that touch GL, the destructor of a built program
 * included, need the program's context current.
 */
#include "engine/gl/ShaderProgram.h"

#include <cstring>
#include <vector>

namespace engine {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing null. At least one zeroed byte is kept, so an empty
    // log reads as an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // Starting from GL_FALSE makes a query that writes nothing count as a failure.
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    release();
}

void ShaderProgram::release() {
    if (program_) glDeleteProgram(program_);
    // Zeroing makes a second release, such as the destructor's after a failed build, do nothing.
    program_ = 0;
}

std::string ShaderProgram::versionLine() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) return "#version 300 es\n";
    if (std::strstr(version, "OpenGL ES")) return "#version 300 es\n";
    int major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // So 4.3 and 4.6 take the ES line, while 4.1 and 3.3 take the core one.
    if (major > 4 || (major == 4 && minor >= 3)) return "#version 300 es\n";
    return "#version 330 core\n";
}

std::string ShaderProgram::build(const std::string& name, const char* vertexBody,
                                 const char* fragmentBody) {
    release();
    // #version must come before any other statement, so the precision line follows it. ES fragment
    // shaders have no default precision for float.
    const std::string header = versionLine() + "precision highp float;\n";
    std::string error;
    const GLuint vs = compile(GL_VERTEX_SHADER, header + vertexBody, error);
    if (!vs) return "shader '" + name + "', vertex stage: " + error;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return "shader '" + name + "', fragment stage: " + error;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = infoLog(program_, true);
        release();
        return "shader '" + name + "', link: " + error;
    }
    return {};
}

}  // namespace engine
