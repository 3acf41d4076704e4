#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

AsyncOperation::~AsyncOperation() { ReleaseScriptingObject(); }

void AsyncOperation::SetCoroutineCallback(AsyncOperationCallback callback, Object* owner, void* userData,
                                          AsyncOperationCleanup cleanup)
{
    m_CallbackTarget = owner != nullptr ? owner->GetInstanceID() : kInstanceIDNone;
    m_CoroutineCallback = callback;
    m_CleanupCallback = cleanup;
    m_UserData = userData;
}

void AsyncOperation::ClearCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    AsyncOperationCleanup cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    // Forgotten before the clean-up runs, so a clean-up that clears again finds nothing.
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::RunCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    if (Object* owner = ResolvePPtr(m_CallbackTarget))
        m_CoroutineCallback(owner, m_UserData);
    // Whether or not the owner still exists, the user data is released.
    ClearCoroutineCallback();
}

void AsyncOperation::InvokeManagedCompletionEvent(ScriptingObjectPtr wrapper)
{
    ScriptingInvocation invocation(wrapper, GetCoreScriptingClasses()->AsyncOperation_InvokeCompletionEvent);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void AsyncOperation::InvokeCompletionEvent()
{
    // A continuation may release every other reference; this one keeps the operation alive
    // until its last step.
    AddRef();
    RunCoroutineCallback();
    if (m_ScriptingObject.HasTarget())
    {
        if (ScriptingObjectPtr wrapper = m_ScriptingObject.Resolve())
            InvokeManagedCompletionEvent(wrapper);
        // From here the wrapper can be collected; its finaliser gives back its reference.
        m_ScriptingObject.Release();
    }
    Release();
}

void AsyncOperation::SetScriptingObject(ScriptingObjectPtr managedObject)
{
    ReleaseScriptingObject();
    m_ScriptingObject.AcquireStrong(managedObject);
}

void AsyncOperation::ReleaseScriptingObject()
{
    if (m_ScriptingObject.HasTarget())
        m_ScriptingObject.Release();
}
