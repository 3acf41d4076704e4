#pragma once
// System.Threading.SynchronizationContext: each thread's current context (none until set), and
// the callback type of its work.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System::Threading
{
// SendOrPostCallback (object state).
struct SendOrPostCallback : MulticastDelegate
{
};

struct SynchronizationContext : Object
{
    void Construct() {}
    // The calling thread's context, null when none was set.
    static SynchronizationContext* get_Current();
    // Null clears the calling thread's context.
    static void SetSynchronizationContext(SynchronizationContext* syncContext);
};
} // namespace Managed::System::Threading
