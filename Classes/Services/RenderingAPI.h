#pragma once
// The rendering API the shell selected at launch, fixed before the first surface is made. Main
// thread.
#include <cstdint>

enum VorunRenderingAPI : int32_t
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// apiOpenGLES3 until the shell selects another.
int32_t VorunSelectedRenderingAPI();
void VorunSetSelectedRenderingAPI(int32_t api);
