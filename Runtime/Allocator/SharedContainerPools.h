#pragma once
// The two shared container pools: "mempoolalloc" pools of 72- and 80-byte blocks in 32 KiB
// bubbles, 16-byte aligned, under the pool label, registered in the pool list. Made once by the
// first unit that asks at start-up; later requests see them made and skip. Main thread, at
// start-up and shutdown.
#include <cstdint>

class MemoryPool;

void CreateSharedContainerPools();
// Destroys both; without them nothing happens.
void DestroySharedContainerPools();
// 0: the 72-byte blocks, 1: the 80-byte blocks; null when they are not made.
MemoryPool* GetSharedContainerPool(int32_t index);
