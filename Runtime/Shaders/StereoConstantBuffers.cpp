/*
 * Holds a fixed table of stereo constant buffers whose sizes are set statically and whose name ids
 * are filled in at start-up. Callers get a pointer to the table itself, so they see -1 as the id
 * until that step has run.
 */
#include "Runtime/Shaders/StereoConstantBuffers.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
// Runs parallel to the table below and to StereoConstantBufferIndex: index 5 is
// VorunStereoEyeIndices, with 32 bytes.
constexpr const char* kNames[kStereoConstantBufferCount] = {
    "VorunStereoGlobals",
    "VorunStereoGlobals_LeftRight",
    "VorunStereoEyeIndex",
    "VorunEyeIndex_Left",
    "VorunEyeIndex_Right",
    "VorunStereoEyeIndices",
    "VorunStereoEyeIndices_LeftRight",
    "VorunDrawCallInfo",
};
StereoConstantBufferInfo g_StereoConstantBuffers[kStereoConstantBufferCount] = {
    {-1, 1088}, {-1, 1088}, {-1, 16}, {-1, 16}, {-1, 16}, {-1, 32}, {-1, 32}, {-1, 16},
};

RegisterRuntimeInitializeAndCleanup
    g_StereoConstantBuffersRegistration([](void*) { InitializeStereoConstantBuffers(); }, nullptr, 1);
} // namespace

const StereoConstantBufferInfo* GetStereoConstantBuffers() { return g_StereoConstantBuffers; }

void InitializeStereoConstantBuffers()
{
    for (int32_t i = 0; i < kStereoConstantBufferCount; ++i)
    {
        FastPropertyName name;
        name.Init(kNames[i]);
        g_StereoConstantBuffers[i].nameId = name.index;
    }
}
