#pragma once
// Device objects that lock-free readers may still hold until the frame after they were replaced:
// each queued deletion runs when the end of the following frame is reached. The frame ends are
// reported by RunGfxDelayedDeletionsAtFrameEnd on the main thread.
#include <functional>

void QueueGfxDelayedDeletion(std::function<void()> deletion);
// Runs the deletions queued before the previous frame end; those queued since wait one more.
void RunGfxDelayedDeletionsAtFrameEnd();
size_t GetPendingGfxDelayedDeletionCount();
