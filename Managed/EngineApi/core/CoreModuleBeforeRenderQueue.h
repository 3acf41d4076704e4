#pragma once
// VorunEngine.BeforeRenderQueue: the callbacks run once per frame before rendering, in list order.
// The list is guarded by its own monitor lock; the engine runs the queue on the main thread.
#include "Managed/EngineApi/core/CoreModuleEvents.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct BeforeRenderQueue : System::Object
{
    struct Entry
    {
        int32_t order;
        Events::ListenerDelegate* callback;
    };

    // Made empty by the class constructor.
    static inline System::Collections::Generic::List<Entry>* entries = nullptr;
    static void InitializeStatics();

    // Each entry's callback (null ones skipped), re-reading the count at every step, under the
    // list's lock; a raising callback ends the pass, the lock is left and the exception goes on.
    static void Invoke();
};
} // namespace Managed::VorunEngine
