#include "Runtime/GfxDevice/FramePresent.h"

namespace
{
FramePresentHook g_FramePresentHook = nullptr;
}

void SetFramePresentHook(FramePresentHook hook) { g_FramePresentHook = hook; }

void SendFramePresent(const VorunFrameStats* stats)
{
    if (g_FramePresentHook != nullptr)
        g_FramePresentHook(stats);
}
