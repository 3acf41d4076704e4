/*
 * Flattens the device's frame counters and the current frame timing record into one plain record,
 * and passes such records to a single installed hook. Building and sending are separate steps, so
 * the caller makes the record first and then sends its address. Without a hook, sending does
 * nothing.
 */
#include "Runtime/GfxDevice/FramePresent.h"

#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <algorithm>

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

VorunFrameStats MakeFrameStats(const GfxFrameStats& stats)
{
    VorunFrameStats record{};
    const FrameTimingRecord& timing = GetFrameTimingRecord();
    // The first seven timing words are copied unchanged; the eighth goes into its own signed flags
    // field.
    std::copy(timing.words, timing.words + 7, record.frameTiming);
    record.frameTimingFlags = static_cast<int32_t>(timing.words[7]);
    const GfxFrameDrawStats& draw = stats.draw;
    record.triangles = draw.triangles;
    record.vertices = draw.vertices;
    record.drawCalls = draw.drawCalls;
    record.dynamicBatchedTriangles = draw.dynamicBatchedTriangles;
    record.batchedDrawCalls = draw.batchedDrawCalls;
    record.dynamicBatches = draw.dynamicBatches;
    record.dynamicBatchedMeshes = draw.dynamicBatchedMeshes;
    record.setPassCalls = draw.setPassCalls;
    record.screenWidth = stats.screen.width;
    record.screenHeight = stats.screen.height;
    record.bufferUploads = stats.GetBufferUploadCount();
    record.textureUploads = stats.textureUploads;
    return record;
}
