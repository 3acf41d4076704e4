#pragma once
// The managed face of an engine operation that finishes later than the call that started it.
// The engine creates these objects itself, without running a constructor: it stores its
// operation in nativeOperation and hands the wrapper one reference of it, which the finaliser
// gives back through InternalDestroy.
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"

namespace Managed::VorunEngine
{
struct AsyncOperation : YieldInstruction
{
    // The engine's operation; null once InternalDestroy has released it.
    void* nativeOperation;
    // Called once with this operation when it completes.
    System::MulticastDelegate* completionCallback;

    void Construct() { YieldInstruction::Construct(); }
    // System.NullReferenceException "GetRef" without a native operation.
    bool get_isDone();
    // Drops the engine's link to this object and the wrapper's reference of the operation.
    void InternalDestroy();
    // Runs on the runtime's finaliser thread. The base finaliser runs even when InternalDestroy
    // throws; the exception then propagates.
    void Finalize();
    // Called by the engine, on the main thread, after its own completion callbacks.
    void InvokeCompletionEvent();
};
} // namespace Managed::VorunEngine
