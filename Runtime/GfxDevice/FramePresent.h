#pragma once
// The present request the graphics devices send once per shown frame, with the frame's
// statistics, to the hook the shell installs at start-up (its present request); without a hook
// the request goes nowhere. Main thread, or the render thread when rendering is threaded.
#include <cstddef>
#include <cstdint>

struct VorunFrameStats
{
    // The first seven 64-bit words of the player's frame timing.
    uint64_t frameTiming[7];
    uint64_t triangles;
    uint64_t vertices;
    // The 32-bit word after them in the frame timing.
    int32_t frameTimingFlags;
    int32_t drawCalls;
    uint64_t dynamicBatchedTriangles;
    int32_t batchedDrawCalls;
    int32_t dynamicBatches;
    int32_t dynamicBatchedMeshes;
    uint64_t setPassCalls;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t bufferUploads;
    int32_t textureUploads;
    int32_t colorBytesPerPixel;
    int32_t depthBytesPerPixel;
    // Frame times in microseconds.
    int32_t frameTimeMicroseconds;
    int32_t renderThreadFrameTimeMicroseconds;
};
static_assert(offsetof(VorunFrameStats, frameTimingFlags) == 72 && offsetof(VorunFrameStats, setPassCalls) == 104);
static_assert(sizeof(VorunFrameStats) == 144);

struct GfxFrameStats;

// The record's part every device reports: the player's frame timing, the frame's draw counts, the
// screen size and the uploads; the rest stays 0 for the device to fill.
VorunFrameStats MakeFrameStats(const GfxFrameStats& stats);

using FramePresentHook = void (*)(const VorunFrameStats* stats);

// Null removes the hook.
void SetFramePresentHook(FramePresentHook hook);
// Sends the request with the record to the hook.
void SendFramePresent(const VorunFrameStats* stats);
