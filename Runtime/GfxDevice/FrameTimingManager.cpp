/*
 * Keeps the single manager behind a file-level pointer that is null until creation, and beside it
 * a zero-filled timing record that is usable with or without a manager.
 */
#include "Runtime/GfxDevice/FrameTimingManager.h"

namespace
{
FrameTimingManager* g_FrameTimingManager = nullptr;
FrameTimingRecord g_FrameTimingRecord{};
} // namespace

FrameTimingRecord& GetFrameTimingRecord() { return g_FrameTimingRecord; }

void CreateFrameTimingManager()
{
    if (g_FrameTimingManager == nullptr)
        g_FrameTimingManager = new FrameTimingManager();
}

void DestroyFrameTimingManager()
{
    delete g_FrameTimingManager;
    // Cleared so that a later create builds a fresh manager.
    g_FrameTimingManager = nullptr;
}

FrameTimingManager* GetFrameTimingManager() { return g_FrameTimingManager; }
