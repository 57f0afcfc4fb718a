#pragma once
// Inside of engine_sdl: the one place that pulls in the OpenGL declarations. Functions are
// linked directly (no loader on Linux); a port to another platform swaps this include.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL_opengl.h>
