#pragma once
// Pooled connection buffers in five size classes (4, 8, 16, 32 and 64 entries reserved). Each
// class keeps a lock-free free list and atomic counters, so playables may take buffers while
// graphs are prepared on job threads.
#include "Runtime/Director/Core/PlayableConnections.h"

#include <cstdint>

inline constexpr int32_t kConnectionSizeClassCount = 5;

// A buffer of the class with both arrays empty; allocating a new one marks the pool for growth.
PlayableConnections* AcquireConnectionBuffer(int32_t sizeClass);
void ReleaseConnectionBuffer(PlayableConnections* buffer);
// Moves the entries into a buffer of the next class and releases the old one; at the top class
// the arrays double their reserve in place. Returns the buffer to use from now on.
PlayableConnections* GrowConnectionBuffer(PlayableConnections* buffer);
// When a buffer was allocated since the last call, every class that ever made buffers and has
// none free gets as many new free buffers as it created so far. Once per frame, main thread.
void PrewarmConnectionBuffers();
// Frees every free buffer (director clean-up). Main thread, nothing in flight.
void FreeConnectionBuffers();

struct ConnectionClassCounts
{
    int32_t created;
    int32_t inUse;
    int32_t free;
};
ConnectionClassCounts GetConnectionClassCounts(int32_t sizeClass);
