/*
 * Builds GL programs from shader bodies that carry no #version line, putting the same preamble
 * before both. The first step to fail fills in the reason, deletes what was made so far and gives
 * 0. A GL context must be current.
 */
#include "engine/render/shader.h"

#include <cstring>
#include <vector>

namespace tamburo {

std::string glsl_preamble() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // ES contexts begin their version string with these words; anything else, a null string
    // included, gets the desktop preamble.
    if (version && std::strstr(version, "OpenGL ES")) return "#version 300 es\nprecision highp float;\n";
    return "#version 330 core\n";
}

namespace {

GLuint compile(GLenum kind, const std::string& source, std::string& why) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length counts the closing zero. With no log, one zeroed byte still makes a valid
        // empty string.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        why = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint build_program(const char* vertex_body, const char* fragment_body, std::string& why) {
    const std::string preamble = glsl_preamble();
    GLuint vs = compile(GL_VERTEX_SHADER, preamble + vertex_body, why);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, preamble + fragment_body, why);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion and go when the program does, so
    // neither path below has to free them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        why = std::string("link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace tamburo
