#pragma once
// The native side of the managed VorunEngine.AsyncOperation: its internal calls and the binding
// of an operation to a new wrapper, for the internal calls that hand operations to scripts.
// Main thread, except InternalDestroy, which the wrapper's finaliser reaches on the runtime's
// finaliser thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

class AsyncOperation;

// A new wrapper of the class (VorunEngine.AsyncOperation or a subclass such as ResourceRequest),
// made without running a constructor, that points at the operation and is held by it until
// completion. The wrapper takes over the caller's reference. Null when no object can be made;
// the caller then keeps its reference.
ScriptingObjectPtr CreateScriptingAsyncOperation(AsyncOperation& operation, ScriptingClassPtr klass);

// "VorunEngine.AsyncOperation::get_isDone": System.NullReferenceException "GetRef" without a
// native operation.
bool AsyncOperationGetIsDone(ScriptingObjectPtr self);
// "VorunEngine.AsyncOperation::InternalDestroy": releases the wrapper handle, then the wrapper's
// reference, and clears the wrapper's pointer so that a second call releases nothing. A null
// wrapper or pointer does nothing.
void AsyncOperationInternalDestroy(ScriptingObjectPtr self);
