#pragma once
// The constant buffers through which single-pass stereo feeds per-eye data to shaders, by name
// id and the byte size the engine expects. Filled once at start-up; read without a lock after.
#include <cstdint>

struct StereoConstantBufferInfo
{
    int32_t nameId;
    int32_t size;
};

enum StereoConstantBufferIndex : int32_t
{
    kStereoGlobals = 0,
    kStereoGlobalsLeftRight = 1,
    // The five eye-index and draw-call buffers follow as one array.
    kStereoEyeIndex = 2,
    kStereoEyeIndexLeft = 3,
    kStereoEyeIndexRight = 4,
    kStereoEyeIndices = 5,
    kStereoEyeIndicesLeftRight = 6,
    kStereoDrawCallInfo = 7,
    kStereoConstantBufferCount = 8,
};

// Ids start as -1.
const StereoConstantBufferInfo* GetStereoConstantBuffers();
void InitializeStereoConstantBuffers();
