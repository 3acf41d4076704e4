/*
 * Keeps two process-wide atomic counters, so the completion thread can publish a finished frame
 * while other threads read it without a lock.
 */
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"

namespace
{
std::atomic<int32_t> g_MetalCurrentFrame{0};
std::atomic<int32_t> g_MetalCompletedFrame{0};
} // namespace

int32_t GetMetalCurrentFrame() { return g_MetalCurrentFrame.load(std::memory_order_acquire); }
// fetch_add returns the old value, hence the + 1: the first call after a reset returns 1.
int32_t IncrementMetalCurrentFrame() { return g_MetalCurrentFrame.fetch_add(1, std::memory_order_acq_rel) + 1; }
int32_t GetMetalCompletedFrame() { return g_MetalCompletedFrame.load(std::memory_order_acquire); }
void SetMetalCompletedFrame(int32_t frame) { g_MetalCompletedFrame.store(frame, std::memory_order_release); }

void ResetMetalFrameIndices()
{
    g_MetalCurrentFrame.store(0, std::memory_order_release);
    g_MetalCompletedFrame.store(0, std::memory_order_release);
}
