/*
 * Binds the managed Coroutine class to the engine and releases its native handle when the object
 * is finalized.
 */
#include "Managed/EngineApi/core/CoreModuleCoroutine.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
void Coroutine::ReleaseCoroutine(void* handle)
{
    // Static, so the slot is shared by all calls, and atomic because those may come from different
    // threads.
    static std::atomic<void (*)(void*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Coroutine::ReleaseCoroutine(System.IntPtr)")(handle);
}

void Coroutine::Finalize()
{
    try
    {
        ReleaseCoroutine(nativeHandle);
    }
    catch (...)
    {
        // Stands in for a finally block: the base finalizer runs whether or not the release
        // throws.
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

TORVIC_CLASS(kCoreModuleAssembly, Coroutine, YieldInstruction, "VorunEngine", "Coroutine",
             kCoreModuleClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("nativeHandle", &Coroutine::nativeHandle, kTorvicFieldPrivate);
    Constructor<&Coroutine::Construct>();
    Finalizer<&Coroutine::Finalize>();
    Method<&Coroutine::ReleaseCoroutine>("ReleaseCoroutine", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
