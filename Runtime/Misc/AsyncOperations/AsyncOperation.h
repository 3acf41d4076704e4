#pragma once
// The base of every operation that finishes later than the call that started it (scene loads
// and unloads, resource loads, the unloading of unused assets, web requests). It carries a
// native continuation, run on completion before the managed wrapper hears of it, and the
// binding to that wrapper.
//
// Threads: references may be added and released on any thread. The callbacks, the wrapper
// binding and InvokeCompletionEvent belong to the main thread.
//
// Ownership: created with one reference, the creator's. A managed wrapper, once bound, takes
// over the creator's reference and gives it back from its finaliser; the operation holds the
// wrapper alive until completion.
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <cstdint>

class Object;

// The native continuation: (the owner resolved from its instance id, user data). The result is
// not used here; the coroutine scheduler shares the callback with its delayed calls.
using AsyncOperationCallback = int32_t (*)(Object* owner, void* userData);
// Releases the user data of a continuation.
using AsyncOperationCleanup = void (*)(void* userData);

class AsyncOperation : public ThreadSharedObject<AsyncOperation>
{
  public:
    // Releases a wrapper handle still held; runs no callback.
    virtual ~AsyncOperation();

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int32_t GetPriority() { return 0; }
    virtual void SetPriority(int32_t priority) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool allow) {}
    // Called once by the operation's owner on the main thread when the operation is done: the
    // continuation with its owner (skipped when the owner is gone), the continuation's clean-up,
    // then the managed wrapper's "InvokeCompletionEvent" (an exception is logged), and last the
    // release of the handle to the wrapper. A later call finds nothing left to run.
    virtual void InvokeCompletionEvent();

    // Stores the continuation; all null detaches one without running its clean-up (its owner
    // takes the user data back).
    void SetCoroutineCallback(AsyncOperationCallback callback, Object* owner, void* userData,
                              AsyncOperationCleanup cleanup);
    // Abandons the continuation without running it: only its clean-up runs.
    void ClearCoroutineCallback();
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }

    // Holds the wrapper strongly until completion. A handle held before is released first.
    void SetScriptingObject(ScriptingObjectPtr managedObject);
    void ReleaseScriptingObject();
    const ScriptingGCHandle& GetScriptingObjectHandle() const { return m_ScriptingObject; }

  protected:
    explicit AsyncOperation(MemLabelId label) : ThreadSharedObject<AsyncOperation>(label) {}

  private:
    // Runs the continuation and forgets it; the clean-up is read afterwards, so a continuation
    // that detached itself keeps its user data.
    void RunCoroutineCallback();
    void InvokeManagedCompletionEvent(ScriptingObjectPtr wrapper);

    AsyncOperationCallback m_CoroutineCallback = nullptr;
    AsyncOperationCleanup m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    InstanceID m_CallbackTarget = kInstanceIDNone;
    ScriptingGCHandle m_ScriptingObject;
};
