/*
 * Turns pending bits and write stamps into glMemoryBarrier calls, comparing each stamp with the
 * counter value at which that kind of barrier was last issued.
 */
#include "Runtime/GfxDevice/opengles/GLESBarrierTracker.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

int32_t GLESBarrierTracker::KindOf(uint32_t bit)
{
    for (int32_t kind = 0; kind < kKindCount; ++kind)
    {
        if (kKindBits[kind] == bit)
            return kind;
    }
    return -1;
}

void GLESBarrierTracker::Flush(CallLayerGLES& layer)
{
    const uint32_t wasPending = pending;
    const uint32_t ready = pending & allowed;
    if (ready != 0)
        layer.GL().glMemoryBarrier(ready);
    for (int32_t kind = 0; kind < kKindCount; ++kind)
    {
        if ((ready & kKindBits[kind]) != 0)
        {
            lastIssued[kind] = counter;
            pending &= ~kKindBits[kind];
        }
    }
    // Runs even when no pending bit was allowed; withheld bits stay pending for a later flush.
    if (wasPending != 0)
    {
        ++counter;
        allowed = kAllowedDefault;
    }
}

void GLESBarrierTracker::IssueImmediate(CallLayerGLES& layer, uint32_t bit, int64_t lastWrite)
{
    const int32_t kind = KindOf(bit);
    // A barrier issued at counter 5 moves the counter to 6, so a later write is stamped 6 and
    // passes.
    if (kind < 0 || lastWrite <= lastIssued[kind])
        return;
    layer.GL().glMemoryBarrier(bit);
    lastIssued[kind] = counter;
    ++counter;
    pending &= ~bit;
}

void GLESBarrierTracker::RecordWrite(uint32_t bit, int64_t& resourceStamp)
{
    resourceStamp = counter;
    const int32_t kind = KindOf(bit);
    if (kind >= 0 && lastIssued[kind] < counter)
        pending |= bit;
}
