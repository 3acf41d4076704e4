#pragma once
// The managed handle of a running coroutine. Only the engine creates these objects, storing its
// coroutine record in nativeHandle; the finaliser hands the record back through ReleaseCoroutine,
// whatever state the coroutine is in.
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"

namespace Managed::VorunEngine
{
struct Coroutine : YieldInstruction
{
    // The engine's coroutine record, read when the coroutine is yielded or stopped.
    void* nativeHandle;

    void Construct() { YieldInstruction::Construct(); }
    static void ReleaseCoroutine(void* handle);
    // Runs on the runtime's finaliser thread. The base finaliser runs even when the release
    // throws; the exception then propagates.
    void Finalize();
};
} // namespace Managed::VorunEngine
