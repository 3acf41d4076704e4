#pragma once
// VorunEngine.MonoBehaviour and VorunEngine.ScriptableObject: delayed and repeated calls by name,
// coroutine start and stop with their argument checks, and data-asset creation; the engine's
// script bridge runs the calls and the scheduler. VorunEngine.VorunException, the engine's own
// exception. Main thread.
#include "Managed/EngineApi/core/CoreModuleCoroutine.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct VorunException : System::Exception
{
    // Both set the result code 0x80004003.
    void Construct();
    void Construct(TorvicString* message);
};

struct MonoBehaviour : Behaviour
{
    void Construct() {}

    void InvokeAfter(TorvicString* methodName, float time) { InvokeDelayed(this, methodName, time, 0.0f); }
    // VorunEngine.VorunException unless the interval is exactly 0 or above 0.00001 (NaN is neither).
    void InvokeRepeatedly(TorvicString* methodName, float time, float repeatRate);
    void CancelInvoke() { Internal_CancelInvokeAll(this); }
    void CancelInvoke(TorvicString* methodName) { CancelInvoke(this, methodName); }
    bool IsInvoking() { return Internal_IsInvokingAll(this); }
    bool IsInvoking(TorvicString* methodName) { return IsInvoking(this, methodName); }
    static void InvokeDelayed(MonoBehaviour* self, TorvicString* methodName, float time, float repeatRate);
    static void Internal_CancelInvokeAll(MonoBehaviour* self);
    static void CancelInvoke(MonoBehaviour* self, TorvicString* methodName);
    static bool Internal_IsInvokingAll(MonoBehaviour* self);
    static bool IsInvoking(MonoBehaviour* self, TorvicString* methodName);

    // Checks in order: the argument (System.NullReferenceException), then that this is a script
    // component (System.ArgumentException); null when the engine cannot start it.
    Coroutine* StartCoroutine(TorvicString* methodName) { return StartCoroutine(methodName, nullptr); }
    Coroutine* StartCoroutine(TorvicString* methodName, System::Object* value);
    Coroutine* StartCoroutine(System::Collections::IEnumerator* routine);
    Coroutine* StartCoroutine_Auto(System::Collections::IEnumerator* routine) { return StartCoroutine(routine); }
    void StopCoroutine(System::Collections::IEnumerator* routine);
    void StopCoroutine(Coroutine* routine);
    void StopCoroutine(TorvicString* methodName);
    void StopAllCoroutines();
    Coroutine* StartCoroutineManaged(TorvicString* methodName, System::Object* value);
    Coroutine* StartCoroutineManaged2(System::Collections::IEnumerator* enumerator);
    void StopCoroutineFromEnumeratorManaged(System::Collections::IEnumerator* routine);
    void StopCoroutineManaged(Coroutine* routine);

    static bool IsObjectMonoBehaviour(Object* obj);
    bool get_useGUILayout();
    void set_useGUILayout(bool value);
    TorvicString* GetScriptClassName();
    static void PrintMessage(System::Object* message);
};

struct ScriptableObject : Object
{
    // A constructor called directly (not through CreateInstance) makes the native half here; the
    // engine warns about it.
    void Construct() { CreateScriptableObject(this); }
    static void CreateScriptableObject(ScriptableObject* self);
    // Null for a null type.
    static ScriptableObject* CreateInstance(System::Type* type);
    static ScriptableObject* CreateScriptableObjectInstanceFromType(System::Type* type);
    template <class T> static T* CreateInstance() { return CastTo<T>(CreateInstance(TypeOf<T>())); }
};
} // namespace Managed::VorunEngine
