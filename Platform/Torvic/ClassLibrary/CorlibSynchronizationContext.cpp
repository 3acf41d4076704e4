/*
 * Keeps a current synchronization context for each thread. Both accessors go through a
 * thread_local slot that stores a garbage collector handle instead of a pointer. The handle holds
 * the context until another one or null is set, or the thread ends.
 */
#include "Platform/Torvic/ClassLibrary/CorlibSynchronizationContext.h"

#include "Platform/Torvic/TorvicApi.h"

#include <cstdint>

namespace Managed::System::Threading
{
namespace
{
// The thread's context, kept alive by a handle that the thread's end frees.
struct CurrentContextSlot
{
    // Zero stands for no context, so it is neither freed nor looked up.
    uint32_t handle = 0;
    void Set(TorvicObject* context)
    {
        // Without this, the earlier context would stay held by a handle whose number is
        // overwritten below.
        if (handle != 0)
            torvic_gchandle_free(handle);
        handle = context != nullptr ? torvic_gchandle_new(context, false) : 0;
    }
    ~CurrentContextSlot() { Set(nullptr); }
};
thread_local CurrentContextSlot t_CurrentContext;
} // namespace

SynchronizationContext* SynchronizationContext::get_Current()
{
    if (t_CurrentContext.handle == 0)
        return nullptr;
    return reinterpret_cast<SynchronizationContext*>(torvic_gchandle_get_target(t_CurrentContext.handle));
}

void SynchronizationContext::SetSynchronizationContext(SynchronizationContext* syncContext)
{
    t_CurrentContext.Set(syncContext);
}

TORVIC_CLASS(kTorvicCorlib, SynchronizationContext, Object, "System.Threading", "SynchronizationContext",
             kTorvicTypePublic)
{
    Constructor<&SynchronizationContext::Construct>();
    Method<&SynchronizationContext::get_Current>("get_Current", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&SynchronizationContext::SetSynchronizationContext>("SetSynchronizationContext");
}

TORVIC_CLASS(kTorvicCorlib, SendOrPostCallback, MulticastDelegate, "System.Threading", "SendOrPostCallback",
             kTorvicTypePublic | kTorvicTypeSealed)
{
}
} // namespace Managed::System::Threading
