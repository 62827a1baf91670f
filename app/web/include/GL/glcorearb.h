#pragma once
// The browser build's stand-in for the desktop GL header: WebGL 2 is OpenGL
// ES 3.0, which is the subset the renderer keeps to (engine/render/gl.h).
#include <GLES3/gl3.h>
