/*
 * Passes completion queries and release on to the engine through internal calls, and runs a
 * managed callback when the operation completes. The finaliser and the completion step both do
 * their cleanup on the throwing path as well, then let the exception go on. The registration at
 * the end gives the runtime these methods by name.
 */
#include "Managed/EngineApi/core/CoreModuleAsyncOperation.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <atomic>

namespace Managed::VorunEngine
{
bool AsyncOperation::get_isDone()
{
    static std::atomic<bool (*)(AsyncOperation*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AsyncOperation::get_isDone()")(this);
}

void AsyncOperation::InternalDestroy()
{
    // The slot is shared by all calls and atomic, as the finaliser thread comes through here.
    static std::atomic<void (*)(AsyncOperation*)> slot;
    TorvicInternalCall(slot, "VorunEngine.AsyncOperation::InternalDestroy()")(this);
}

void AsyncOperation::Finalize()
{
    try
    {
        InternalDestroy();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void AsyncOperation::InvokeCompletionEvent()
{
    // The field stays set while the callback runs and is nulled afterwards, so a new callback
    // stored during the run does not survive it.
    System::MulticastDelegate* callback = completionCallback;
    if (callback == nullptr)
        return;
    // Cleared afterwards even when the callback throws, so it runs at most once.
    try
    {
        System::TorvicInvokeDelegate(callback, this);
    }
    catch (...)
    {
        completionCallback = nullptr;
        throw;
    }
    completionCallback = nullptr;
}

TORVIC_CLASS(kCoreModuleAssembly, AsyncOperation, YieldInstruction, "VorunEngine", "AsyncOperation",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Field("nativeOperation", &AsyncOperation::nativeOperation, kTorvicFieldPrivate);
    Field("completionCallback", &AsyncOperation::completionCallback, kTorvicFieldPrivate);
    Constructor<&AsyncOperation::Construct>();
    Method<&AsyncOperation::get_isDone>("get_isDone", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AsyncOperation::InternalDestroy>("InternalDestroy", kTorvicMethodPrivate);
    Finalizer<&AsyncOperation::Finalize>();
    Method<&AsyncOperation::InvokeCompletionEvent>("InvokeCompletionEvent", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
