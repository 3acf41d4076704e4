#pragma once
// Dispatch queues. The main queue runs its blocks on the main thread (the thread that started the
// process) when its run loop drains it; blocks queued while a drain runs wait for the next one.
// Each global queue is a serial queue on a thread of its own, started with its first block and
// stopped at exit. Submission from any thread.
#include <cstdint>
#include <functional>

enum class DispatchQueuePriority : int32_t
{
    High = 2,
    Default = 0,
    Low = -2,
    Background = -32768,
};

class DispatchQueue
{
  public:
    using Block = std::function<void()>;

    static DispatchQueue& Main();
    static DispatchQueue& Global(DispatchQueuePriority priority);
    static bool IsMainThread();
    // Runs the main queue's blocks queued so far, in order; main thread. Returns how many ran.
    static size_t RunMainQueue();
    // True while the main queue holds blocks.
    static bool MainQueueHasBlocks();

    virtual ~DispatchQueue() = default;
    virtual void Async(Block block) = 0;
    // Runs the block on the queue and waits for it; a block for the queue the caller is already
    // running on (the main queue from the main thread, a global queue from its thread) runs at once.
    virtual void Sync(const Block& block);
    // True on the thread that runs this queue's blocks.
    virtual bool IsCurrent() const = 0;
    virtual const char* Label() const = 0;
};
