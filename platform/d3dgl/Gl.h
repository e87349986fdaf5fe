// The OpenGL calls of the device core: the fixed-function pipeline of the
// compatibility profile plus framebuffer objects, taken straight from the
// system's libGL.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
