#pragma once
// Inside of engine_gl: the one place that pulls in the OpenGL declarations. Functions are
// linked directly (no loader): desktop OpenGL's headers on Linux, OpenGL ES 3 (WebGL 2) in the
// browser. Every call the renderer makes exists in both.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
