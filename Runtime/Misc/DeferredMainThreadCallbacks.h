#pragma once
// Work that any thread hands to the main thread for the end of the current or the next frame.
// The graphics devices free replaced lookup tables this way, once no reader can still hold them.
// Queueing is lock-free from any thread.

// One deferred piece of work. Execute does the work and then frees the object itself.
class EndOfFrameCallback
{
  public:
    virtual void Execute() = 0;

  protected:
    ~EndOfFrameCallback() = default;
};

// Queued on the queue that the next execution drains, or with `toOtherQueue` on the one after.
void QueueDeferredMainThreadCallback(EndOfFrameCallback* callback, bool toOtherQueue);
// Runs every item of the current queue in queueing order, then makes the other queue current.
// The player loop's "PostLateUpdate/TriggerEndOfFrameCallbacks" calls it once a frame.
void ExecuteDeferredMainThreadCallbacks();
