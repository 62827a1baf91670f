#pragma once
// The OpenGL entry points the renderer uses. They come straight from the GL
// dispatch library, so whatever made the context current (EGL offscreen, SDL's
// window) serves them. Code here keeps to what OpenGL 3.3 core and OpenGL ES 3.0
// share: no polygon modes, no quads, no mapped buffers, no base-instance draws.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
