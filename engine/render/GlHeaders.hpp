#pragma once

// OpenGL 3.3 core entry points, linked directly (GLVND's libGL dispatches to whichever
// context SDL made current, GLX or EGL alike). A GLES 3 port swaps this for <GLES3/gl3.h>.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
