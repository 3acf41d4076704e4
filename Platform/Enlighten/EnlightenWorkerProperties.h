#pragma once
// The two property records of the update manager: those it is created with and those its
// worker runs by, sent through the command ring.
#include "Platform/Enlighten/EnlightenThreadGroup.h"

#include <cstddef>
#include <cstdint>

namespace Enlighten
{
struct UpdateManagerWorkerProperties
{
    // Solve passes queued or running at once; Update queues none while this many are.
    int32_t m_MaxSolvesInFlight = 1;
    float m_IndirectOutputScale = 1.0f;
    float m_BounceScale = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    float m_Value16 = 0.0625f;
    float m_Value20 = 1.0f;
    int32_t m_Value24 = 0;
    uint8_t m_Flags = 0x3C;
    uint8_t m_Padding[3] = {};
};
static_assert(sizeof(UpdateManagerWorkerProperties) == 32);

struct UpdateManagerProperties
{
    int32_t m_OutputFormat = 5; // kOutputRgb9e5 or kOutputRgbm
    int32_t m_Constant1 = 1;
    int32_t m_Directional = 0;
    int32_t m_Constant4 = 4;
    // Owned by the manager from creation: released when the manager is.
    IThreadGroup* m_ThreadGroup = nullptr;
    uint64_t m_Mask = ~0ull;
    // Bytes of the command ring; 0 gives 1 MiB.
    size_t m_CommandRingBytes = 0;
};
} // namespace Enlighten
