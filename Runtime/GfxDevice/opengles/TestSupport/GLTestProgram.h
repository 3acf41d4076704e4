#pragma once
// GLSL ES 3.00 programs for tests and benchmarks that draw on Mesa (the device's own programs
// are made elsewhere).
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

// Position in attribute 0, texture coordinate in attribute 1, passed on as `texcoord`.
extern const char* const kTexturedVertexShaderGLES;

// The linked program, or 0 when a stage does not compile or the program does not link.
GLuint CompileTestProgramGLES(const GLEntryPointsGLES& gl, const char* vertexSource, const char* fragmentSource);
