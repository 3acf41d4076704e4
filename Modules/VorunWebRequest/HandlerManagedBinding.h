#pragma once
// The weak handle a handler keeps to its script wrapper, and the rebinding both handler kinds do:
// the bound wrapper is detached and let go first, then the new one, when there is one, is held
// weakly and attached. Main thread.
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"

template <class Handler>
void RebindManagedObject(Handler& handler, ScriptingGCHandle& binding, ScriptingObjectPtr object)
{
    if (binding.HasTarget())
    {
        handler.OnDetachManagedObject(binding.Resolve());
        binding.Release();
    }
    if (object == nullptr)
        return;
    binding.AcquireWeak(object);
    handler.OnAttachManagedObject(object);
}
