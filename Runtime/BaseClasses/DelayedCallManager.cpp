/*
 * Keeps delayed calls in a multiset ordered by due time and runs the due ones in passes.
 * CallDelayed turns a delay into an absolute due time, and RunDueCalls walks from the front until
 * it meets the first record not yet due. Callbacks may change the queue during that walk, so the
 * position to visit next lives in m_NextIterator, which EraseRecord moves along. The pass counter
 * stamped on each record keeps calls added during a pass out of that pass.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

IMPLEMENT_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, "Core", 98, kClassFlagsNone)

namespace
{
// Registered objects only: a call must never load its object back from storage. Passes run on
// the main thread, which reads the instance-id map without the creation lock.
Object* FindRegisteredObject(InstanceID id) { return LookUpRegistered(id); }
} // namespace

// Two NaN times count as equivalent, which keeps this a valid strict ordering. Records with
// equivalent times stay in insertion order, so calls due together run in the order they were
// scheduled.
bool DelayedCallTimeOrder::operator()(const DelayedCallRecord& a, const DelayedCallRecord& b) const
{
    if (std::isnan(a.time))
        return false;
    return std::isnan(b.time) || a.time < b.time;
}

// The queue is declared before the iterator and is therefore constructed first, which makes taking
// its end here valid.
DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextIterator(m_CallQueue.end())
{
}

DelayedCallManager::~DelayedCallManager() = default;

// The queue is emptied before the base class cleans up, because the destructor runs neither
// callbacks nor clean-ups.
void DelayedCallManager::CleanupOnMainThread()
{
    ClearAll();
    GlobalGameManager::CleanupOnMainThread();
}

void DelayedCallManager::CallDelayed(DelayedCallback callback, InstanceID object, void* userData,
                                     DelayedCallCleanup cleanup, float delay, float repeatRate, int32_t mode)
{
    VORUN_ASSERT_MAIN_THREAD();
    const TimeSource& clock = GetTimeSource();
    // The maximum is a neutral start for the minimum below. With both clock bits set the earlier
    // clock wins: fixed 10 and frame 20 give 10; with only the frame bit the result is 20.
    double base = std::numeric_limits<double>::max();
    if ((mode & kRunFixedFrameRate) != 0)
        base = clock.GetFixedClockTime();
    if ((mode & kRunDynamicFrameRate) != 0)
        base = std::min(clock.GetFrameClockTime(), base);
    if ((mode & (kRunFixedFrameRate | kRunDynamicFrameRate)) == 0)
        base = clock.GetVisibleTime();

    DelayedCallRecord record;
    record.time = base + static_cast<double>(delay);
    // Scheduled in frame 5, a waiting call gets 6 and is skipped while the frame count is still 5.
    record.frame = (mode & kWaitForNextFrame) != 0 ? clock.GetFrameCount() + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.callback = callback;
    record.cleanup = cleanup;
    record.object = object;
    record.mode = mode;
    // During a pass this equals the running pass's number, so the pass skips the record. Outside a
    // pass the next one has already counted up and may run it.
    record.passStamp = m_PassCounter;
    m_CallQueue.insert(record);
}

void DelayedCallManager::EraseRecord(CallQueue::iterator record)
{
    if (record == m_NextIterator)
        ++m_NextIterator;
    m_CallQueue.erase(record);
}

template <typename Matches> void DelayedCallManager::CancelMatching(const Matches& matches)
{
    for (CallQueue::iterator it = m_CallQueue.begin(); it != m_CallQueue.end();)
    {
        const CallQueue::iterator next = std::next(it);
        if (matches(*it))
        {
            // Copied out because erasing frees the record. The clean-up runs only once the record
            // has left the queue.
            const DelayedCallCleanup cleanup = it->cleanup;
            void* const userData = it->userData;
            EraseRecord(it);
            if (cleanup != nullptr)
                cleanup(userData);
        }
        it = next;
    }
}

void DelayedCallManager::CancelCallDelayed(InstanceID object, DelayedCallback callback, DelayedCallPredicate predicate,
                                           void* predicateData)
{
    CancelMatching(
        [&](const DelayedCallRecord& record)
        {
            return record.object == object && record.callback == callback &&
                   (predicate == nullptr || predicate(record.userData, predicateData));
        });
}

void DelayedCallManager::CancelCallDelayedEither(InstanceID object, DelayedCallback callbackA,
                                                 DelayedCallback callbackB)
{
    CancelMatching(
        [&](const DelayedCallRecord& record)
        { return record.object == object && (record.callback == callbackA || record.callback == callbackB); });
}

bool DelayedCallManager::HasDelayedCall(InstanceID object, DelayedCallback callback, DelayedCallPredicate predicate,
                                        void* predicateData) const
{
    for (const DelayedCallRecord& record : m_CallQueue)
    {
        if (record.object == object && record.callback == callback &&
            (predicate == nullptr || predicate(record.userData, predicateData)))
            return true;
    }
    return false;
}

void DelayedCallManager::RunDueCalls(int32_t modeMask)
{
    VORUN_ASSERT_MAIN_THREAD();
    const TimeSource& clock = GetTimeSource();
    // Time and frame are read once, so the whole pass judges its records by the same moment. Due
    // times are compared with the visible clock, whichever clock they were computed on.
    const double now = clock.GetVisibleTime();
    const int32_t frame = clock.GetFrameCount();
    ++m_PassCounter;

    for (CallQueue::iterator it = m_CallQueue.begin(); it != m_CallQueue.end(); it = m_NextIterator)
    {
        // Written so that a NaN due time stops the pass as well.
        if (!(it->time <= now))
            break;
        // Set before any callback runs, so that a callback cancelling the following record moves
        // the position on instead of leaving it dangling.
        m_NextIterator = std::next(it);
        if ((it->mode & modeMask) == 0 || it->passStamp == m_PassCounter || it->frame > frame)
            continue;

        // A copy, because the queue's record may be erased or changed before the callback and
        // clean-up use these values.
        const DelayedCallRecord record = *it;
        Object* const object = FindRegisteredObject(record.object);
        if (object == nullptr)
        {
            EraseRecord(it);
            if (record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
        else if (record.repeat)
        {
            // The node moves to its new due time instead of being copied, so repeating never
            // allocates; the clean-up is not called and the user data goes along.
            if (it == m_NextIterator)
                ++m_NextIterator;
            CallQueue::node_type node = m_CallQueue.extract(it);
            DelayedCallRecord& repeated = node.value();
            // The rate is added to the old due time and not to the current time, so missed
            // repetitions are caught up: due 2.5 with rate 0.5 becomes 3.0 even when the clock
            // already shows 10.
            repeated.time += static_cast<double>(repeated.repeatRate);
            if ((repeated.mode & kWaitForNextFrame) != 0)
                repeated.frame = frame + 1;
            // A rate too small to move the due time would let equal records leapfrog each other
            // for ever; such a record waits for the next pass instead.
            if (!(repeated.time > record.time))
                repeated.passStamp = m_PassCounter;
            // Back in the queue before the callback runs, so the callback can cancel its own
            // repetition.
            m_CallQueue.insert(std::move(node));
            record.callback(object, record.userData);
        }
        else
        {
            // Removed before the callback, so a cancel from inside it cannot find this record and
            // run the clean-up a second time.
            EraseRecord(it);
            if (record.callback(object, record.userData) == 1 && record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
    }
    m_NextIterator = m_CallQueue.end();
}

void DelayedCallManager::ClearAll()
{
    // Runs until the queue is empty, so calls scheduled by the callbacks are cleared as well.
    while (!m_CallQueue.empty())
    {
        // Taken out before its callback runs, so the callback may cancel or schedule calls.
        const DelayedCallRecord record = *m_CallQueue.begin();
        // Goes through EraseRecord so that clearing from inside a pass moves the pass's position
        // to the end.
        EraseRecord(m_CallQueue.begin());
        if ((record.mode & kRunOnClearAll) != 0)
        {
            if (Object* object = FindRegisteredObject(record.object))
                record.callback(object, record.userData);
        }
        // Unlike in a pass, the callback's result does not matter here.
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
}

DelayedCallManager& GetDelayedCallManager()
{
    return *static_cast<DelayedCallManager*>(GetManagerFromContext(kDelayedCallManager));
}
