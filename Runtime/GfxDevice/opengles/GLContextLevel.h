#pragma once
// The feature levels the OpenGL ES device can run at, ordered: levels 1 to 4 are the ES levels,
// 5 to 12 desktop OpenGL 3.2 to 4.5.
#include <cstdint>

enum GLContextLevel : int32_t
{
    kGLContextLevelNone = 0,
    kGLContextLevelES20 = 1,
    kGLContextLevelES30 = 2,
    kGLContextLevelES31 = 3,
    kGLContextLevelES31AEP = 4,
    kGLContextLevelGL32 = 5,
    kGLContextLevelGL33 = 6,
    kGLContextLevelGL40 = 7,
    kGLContextLevelGL41 = 8,
    kGLContextLevelGL42 = 9,
    kGLContextLevelGL43 = 10,
    kGLContextLevelGL44 = 11,
    kGLContextLevelGL45 = 12,
};

constexpr bool IsGLContextLevelES(int32_t level)
{
    return level >= kGLContextLevelES20 && level <= kGLContextLevelES31AEP;
}
