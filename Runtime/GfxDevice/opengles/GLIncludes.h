#pragma once
// The GL ES 3.2 types and enums, with the extension enums and the few desktop-only ones the
// device names. No prototypes are used: every call goes through the call layer's table.
#include <GLES3/gl32.h>
// gl2ext.h after gl32.h: it only adds the extension enums and types.
#include <GLES2/gl2ext.h>

#ifndef GL_COVERAGE_SAMPLES_NV
#define GL_COVERAGE_SAMPLES_NV 0x8ED4
#endif
#ifndef GL_COVERAGE_BUFFERS_NV
#define GL_COVERAGE_BUFFERS_NV 0x8ED3
#endif
// Removed from core profiles and ES 3, still answered by ES 2 and compatibility contexts.
#ifndef GL_RED_BITS
#define GL_RED_BITS 0x0D52
#define GL_GREEN_BITS 0x0D53
#define GL_BLUE_BITS 0x0D54
#define GL_ALPHA_BITS 0x0D55
#define GL_DEPTH_BITS 0x0D56
#define GL_STENCIL_BITS 0x0D57
#endif
#ifndef GL_STEREO
#define GL_STEREO 0x0C33
#endif
#ifndef GL_MAX_TRANSFORM_FEEDBACK_BUFFERS
#define GL_MAX_TRANSFORM_FEEDBACK_BUFFERS 0x8E70
#endif
