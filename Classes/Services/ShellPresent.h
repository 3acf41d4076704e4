#pragma once
// The present request the graphics devices send the shell once per shown frame, with the frame's
// statistics. The application controller's present callback receives it; the shell does not read
// the record. Main thread, or the render thread when rendering is threaded.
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

using ShellPresentCallback = void (*)(const VorunFrameStats* stats);

// The application controller's present callback; none until the shell (or a test) installs one.
void ShellSetPresentCallback(ShellPresentCallback callback);
// Sends the present request with the record to the callback.
void ShellPresentFrame(const VorunFrameStats* stats);
