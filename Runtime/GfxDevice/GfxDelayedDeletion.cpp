/*
 * Delays deletions by passing them through two queues under one mutex: each frame end takes out
 * the older queue and puts the newer one in its place. A deletion queued during frame 5 changes
 * queue at the end of frame 5 and runs at the end of frame 6.
 */
#include "Runtime/GfxDevice/GfxDelayedDeletion.h"

#include "Runtime/Primitives/Mutex.h"

#include <vector>

namespace
{
struct DelayedDeletions
{
    Mutex mutex;
    // Queued during the current frame; moved to `dueAtNextFrameEnd` when the frame ends.
    std::vector<std::function<void()>> queuedThisFrame;
    std::vector<std::function<void()>> dueAtNextFrameEnd;
};

DelayedDeletions& GetDeletions()
{
    static DelayedDeletions s_Deletions;
    return s_Deletions;
}
} // namespace

void QueueGfxDelayedDeletion(std::function<void()> deletion)
{
    DelayedDeletions& deletions = GetDeletions();
    Mutex::AutoLock lock(deletions.mutex);
    deletions.queuedThisFrame.push_back(std::move(deletion));
}

void RunGfxDelayedDeletionsAtFrameEnd()
{
    DelayedDeletions& deletions = GetDeletions();
    std::vector<std::function<void()>> due;
    {
        Mutex::AutoLock lock(deletions.mutex);
        // The order matters: the older queue is emptied first, so the second swap leaves
        // queuedThisFrame empty.
        due.swap(deletions.dueAtNextFrameEnd);
        deletions.dueAtNextFrameEnd.swap(deletions.queuedThisFrame);
    }
    // Run outside the lock, so a deletion may itself queue another one without blocking on the
    // mutex.
    for (std::function<void()>& deletion : due)
        deletion();
}

size_t GetPendingGfxDelayedDeletionCount()
{
    DelayedDeletions& deletions = GetDeletions();
    Mutex::AutoLock lock(deletions.mutex);
    return deletions.queuedThisFrame.size() + deletions.dueAtNextFrameEnd.size();
}
