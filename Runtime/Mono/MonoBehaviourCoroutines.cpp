// The behaviour's coroutines: starting them from an enumerator or a method name, the managed
// handle objects, the stop operations over the behaviour's list and its pending wake-ups, and the
// handle list the list's records make up.
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
constexpr uint32_t kBeingDeactivated = kGameObjectDeactivatingChildren | kGameObjectDeactivatingComponents;

// The enumerator's implementation of an interface method; null when its class has none.
ScriptingMethodPtr ImplementationOf(ScriptingObjectPtr enumerator, ScriptingMethodPtr interfaceMethod)
{
    if (enumerator == nullptr || interfaceMethod == nullptr)
        return nullptr;
    ScriptingMethodPtr implementation = ScriptingObjectGetVirtualMethod(enumerator, interfaceMethod);
    return implementation != interfaceMethod ? implementation : nullptr;
}

EngineString CoroutineText(ScriptingMethodPtr method, const char* withName, const char* withoutName,
                           const char* ownerName)
{
    if (method != nullptr)
        return ownerName != nullptr ? FormatString(withName, ScriptingMethodGetName(method), ownerName)
                                    : FormatString(withName, ScriptingMethodGetName(method));
    return ownerName != nullptr ? FormatString(withoutName, ownerName) : EngineString(withoutName);
}
} // namespace

bool MonoBehaviour::StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator, ScriptingMethodPtr method,
                                                 Coroutine** started)
{
    VORUN_ASSERT_MAIN_THREAD();
    Coroutine::ProcessQueuedManagedReleases();
    *started = nullptr;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptingMethodPtr moveNext = ImplementationOf(enumerator, common.IEnumerator_MoveNext);
    ScriptingMethodPtr current = ImplementationOf(enumerator, common.IEnumerator_get_Current);
    if (moveNext == nullptr || current == nullptr)
    {
        PostLogMessage(
            CoroutineText(method, "Coroutine '%s' couldn't be started!", "Coroutine couldn't be started!", nullptr)
                .c_str(),
            kLogModeLog, GetInstanceID(), "", __LINE__);
        return false;
    }
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && (gameObject->GetActivationState() & kBeingDeactivated) != 0)
    {
        ErrorStringObject(
            CoroutineText(method,
                          "Coroutine '%s' couldn't be started because the game object '%s' is being deactivated!",
                          "Coroutine couldn't be started because the game object '%s' is being deactivated!", GetName())
                .c_str(),
            GetInstanceID());
        return false;
    }

    Coroutine* coroutine = new Coroutine;
    coroutine->m_RefCount = 1;
    coroutine->m_Enumerator.AcquireStrong(enumerator);
    coroutine->m_Method = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    coroutine->m_Owner = this;
    coroutine->LinkAfter(m_ActiveCoroutines);

    bool raisedException = false;
    Coroutine::Step(*coroutine, &raisedException);
    const int32_t count = coroutine->m_RefCount;
    Coroutine::Release(*coroutine);
    if (count > 1)
    {
        *started = coroutine;
        return true;
    }
    return !raisedException;
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    if (!IsGameObjectActive())
    {
        ErrorStringObject(
            FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name,
                         GetName())
                .c_str(),
            GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = FindInstanceMethod(name);
    if (method == nullptr)
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started!", name).c_str(), GetInstanceID());
        return nullptr;
    }
    return CallMessageOrStartCoroutine(method, argument);
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineManaged(const char* name, ScriptingObjectPtr argument)
{
    return CreateManagedCoroutineObject(StartCoroutineByName(name, argument));
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineManaged2(ScriptingObjectPtr enumerator)
{
    if (!IsGameObjectActive())
    {
        ErrorStringObject(
            FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName())
                .c_str(),
            GetInstanceID());
        return nullptr;
    }
    Coroutine* started = nullptr;
    StartCoroutineFromEnumerator(enumerator, nullptr, &started);
    return CreateManagedCoroutineObject(started);
}

ScriptingObjectPtr MonoBehaviour::CreateManagedCoroutineObject(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    // The record's pointer is the first field after the header.
    ScriptingClassPtr klass = GetCoreScriptingClasses()->Coroutine;
    if (ScriptingClassGetInstanceSize(klass) < static_cast<int32_t>(kTorvicObjectHeaderSize + sizeof(void*)))
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    coroutine->m_IsReferencedFromManaged = 1;
    ScriptingObjectSetCachedPtr(object, coroutine);
    return object;
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &Coroutine::Resume, &CoroutineHasMethodName,
                                              const_cast<char*>(name));
    for (CoroutineListHead* node = m_ActiveCoroutines.previous; node != &m_ActiveCoroutines; node = node->previous)
    {
        Coroutine& coroutine = Coroutine::FromListNode(*node);
        if (CoroutineHasMethodName(&coroutine, const_cast<char*>(name)))
        {
            Coroutine::Stop(coroutine);
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &Coroutine::Resume, &CoroutineMatchesEnumerator,
                                              enumerator);
    for (CoroutineListHead* node = m_ActiveCoroutines.previous; node != &m_ActiveCoroutines; node = node->previous)
    {
        Coroutine& coroutine = Coroutine::FromListNode(*node);
        if (coroutine.m_Enumerator.Resolve() == enumerator)
        {
            Coroutine::Stop(coroutine);
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineByRecord(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // Cancelling may drop every reference the record has left; it must outlive the stop.
    coroutine->Retain();
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &Coroutine::Resume, &CoroutineMatchesRecord, coroutine);
    Coroutine::Stop(*coroutine);
    Coroutine::Release(*coroutine);
}

void MonoBehaviour::StopAllCoroutines()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (m_ActiveCoroutines.IsEmpty())
        return;
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &Coroutine::Resume, nullptr, nullptr);
    while (!m_ActiveCoroutines.IsEmpty())
        Coroutine::Stop(Coroutine::FromListNode(*m_ActiveCoroutines.previous));
}

void MonoBehaviour::VisitHandleList(HeldObjectVisitor visit, void* userData) const
{
    for (const CoroutineListHead* node = m_ActiveCoroutines.next; node != &m_ActiveCoroutines; node = node->next)
    {
        const Coroutine& coroutine = Coroutine::FromListNode(*node);
        if (ScriptingObjectPtr enumerator = coroutine.m_Enumerator.Resolve())
            visit(enumerator, userData);
    }
}
