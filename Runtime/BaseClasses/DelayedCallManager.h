#pragma once
// Runs callbacks for objects later: after a delay on one of the game clocks, optionally not
// before the next frame, optionally repeating. The player loop runs it in several passes per
// frame, each selecting calls by a mode mask. A call belongs to an object by instance id; when
// that object is gone at the due time the call is dropped and only its clean-up runs.
// Main thread only.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>
#include <set>

// A one-time call's clean-up runs only when the callback returns 1.
using DelayedCallback = int32_t (*)(Object* object, void* userData);
using DelayedCallCleanup = void (*)(void* userData);
using DelayedCallPredicate = bool (*)(void* userData, void* predicateData);

enum DelayedCallMode : int32_t
{
    // Due time counts on the fixed clock; runs in the fixed-step pass.
    kRunFixedFrameRate = 1 << 0,
    // Due time counts on the frame clock; runs in the per-frame passes.
    kRunDynamicFrameRate = 1 << 1,
    // Runs in the start-up pass early in the frame.
    kRunStartupFrame = 1 << 2,
    kWaitForNextFrame = 1 << 3,
    // Runs once a scene has finished loading.
    kRunAfterSceneLoad = 1 << 4,
    // Clearing the manager still runs the callback once when its object exists.
    kRunOnClearAll = 1 << 6,
};

struct DelayedCallRecord
{
    // On the visible clock.
    double time;
    // Earliest frame count at which the call may run; -1 for any.
    int32_t frame;
    float repeatRate;
    bool repeat;
    void* userData;
    DelayedCallback callback;
    DelayedCallCleanup cleanup;
    InstanceID object;
    int32_t mode;
    // The pass counter when the record was added; a pass skips the records added during it.
    int32_t passStamp;
};

// Ascending due time with NaN after everything, so a NaN delay cannot break the queue's order.
struct DelayedCallTimeOrder
{
    bool operator()(const DelayedCallRecord& a, const DelayedCallRecord& b) const;
};

class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager)
  public:
    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);
    // Frees the remaining records without running their clean-ups.
    ~DelayedCallManager() override;

    void CleanupOnMainThread() override;

    void CallDelayed(DelayedCallback callback, InstanceID object, void* userData, DelayedCallCleanup cleanup,
                     float delay, float repeatRate, int32_t mode);
    // Removes the object's calls of that callback (for which the predicate, when given, holds)
    // and runs their clean-ups.
    void CancelCallDelayed(InstanceID object, DelayedCallback callback, DelayedCallPredicate predicate,
                           void* predicateData);
    void CancelCallDelayedEither(InstanceID object, DelayedCallback callbackA, DelayedCallback callbackB);
    bool HasDelayedCall(InstanceID object, DelayedCallback callback, DelayedCallPredicate predicate,
                        void* predicateData) const;
    // One pass over the due calls whose mode shares a bit with the mask. Callbacks may schedule
    // and cancel calls freely; what they add waits for a later pass.
    virtual void RunDueCalls(int32_t modeMask);
    void ClearAll();

  private:
    using CallQueue = std::multiset<DelayedCallRecord, DelayedCallTimeOrder>;

    // Moves the pass's next position past the record first, so a running pass never visits it.
    void EraseRecord(CallQueue::iterator record);
    template <typename Matches> void CancelMatching(const Matches& matches);

    CallQueue m_CallQueue;
    // The record the running pass visits next; the queue's end while idle.
    CallQueue::iterator m_NextIterator;
    int32_t m_PassCounter = 0;
};

// Context slot 8; the caller makes sure the manager exists.
DelayedCallManager& GetDelayedCallManager();
