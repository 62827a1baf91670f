#pragma once
// Shader programs built from the GLSL shared by OpenGL 3.3 core and OpenGL
// ES 3.0: the #version line (and the ES precision line) is chosen once, from
// the context, when the renderer starts.
#include <string>

#include "engine/render/gl.h"

namespace tamburo {

// "#version 330 core\n" on desktop OpenGL, "#version 300 es\nprecision highp float;\n" on ES.
std::string glsl_preamble();

// Compiles and links a program; 0 and the compiler's words in `why` on failure.
GLuint build_program(const char* vertex_body, const char* fragment_body, std::string& why);

}  // namespace tamburo
