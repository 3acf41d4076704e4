#pragma once
// The tracker's offline queue: hits whose delivery failed, kept in player preferences as one JSON
// text, oldest first, each a two-string array of the payload and the local time's tick count when
// stored. A stored text that cannot be read is deleted with one logged error. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed
{
struct QueuedHit : System::Object
{
    // 100-nanosecond ticks since the start of year 1, local time.
    int64_t timeStamp;
    TorvicString* payload;

    void Construct(TorvicString* text, int64_t ticks);
    // Now minus the stored time in whole milliseconds (halves to even), in decimal; a time stamp
    // outside the valid dates raises System.ArgumentOutOfRangeException.
    TorvicString* GetAgeMilliseconds();
    // The tick count of the local time now.
    static int64_t LocalTicksNow();
};

struct HitQueueStore : System::Object
{
    using Hits = System::Collections::Generic::List<QueuedHit*>;

    // Never null.
    static Hits* Load();
    static void Save(Hits* hits);
    static void Clear();
};
} // namespace Managed
