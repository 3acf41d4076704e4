/*
 * Links a native operation and its managed wrapper in both directions, through the wrapper's
 * cached pointer and the operation's handle, and undoes both links when the wrapper is destroyed.
 * The static table at the end publishes the two calls under their managed names.
 */
#include "Runtime/Export/AsyncOperationBindings.h"

#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

ScriptingObjectPtr CreateScriptingAsyncOperation(AsyncOperation& operation, ScriptingClassPtr klass)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNewIfClass(klass);
    if (wrapper == nullptr)
        return nullptr;
    ScriptingObjectSetCachedPtr(wrapper, &operation);
    operation.SetScriptingObject(wrapper);
    return wrapper;
}

bool AsyncOperationGetIsDone(ScriptingObjectPtr self) { return GetNativeHandleOrRaise<AsyncOperation>(self)->IsDone(); }

void AsyncOperationInternalDestroy(ScriptingObjectPtr self)
{
    auto* operation = static_cast<AsyncOperation*>(ScriptingObjectGetCachedPtr(self));
    if (operation == nullptr)
        return;
    ScriptingObjectSetCachedPtr(self, nullptr);
    // The handle is let go while the operation still exists. Release has to come last, since it
    // may drop the final reference and destroy the operation.
    operation->ReleaseScriptingObject();
    operation->Release();
}

namespace
{
const InternalCallDefinition kAsyncOperationCalls[] = {
    {"VorunEngine.AsyncOperation::InternalDestroy", reinterpret_cast<const void*>(&AsyncOperationInternalDestroy)},
    {"VorunEngine.AsyncOperation::get_isDone", reinterpret_cast<const void*>(&AsyncOperationGetIsDone)},
};
const InternalCallTable g_AsyncOperationCalls(0, kAsyncOperationCalls, std::size(kAsyncOperationCalls));
} // namespace
