// The native side of the managed VorunEngine.MonoBehaviour's delayed invokes, GUI-layout flag and
// script queries (its coroutine members live with the coroutine bindings). A null or destroyed
// behaviour raises System.NullReferenceException with an empty message. Main thread.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

// A null method name names no method: nothing is scheduled, cancelled or found (the name would
// otherwise be copied and compared as text).
namespace
{
// GetNativeObjectOrRaise raises for a null or destroyed wrapper, so the dereference is reached
// only with a live behaviour and the members below need no check of their own.
MonoBehaviour& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<MonoBehaviour>(self); }

void InvokeDelayed(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time, float repeatRate)
{
    // The behaviour is resolved before the name is looked at, so a destroyed behaviour raises even
    // when the name is null too.
    MonoBehaviour& behaviour = Self(self);
    ScriptingStringArgument name(methodName);
    // The converted text is used inside the one call expression; nothing here keeps its pointer
    // afterwards.
    if (!name.IsNull())
        behaviour.InvokeDelayed(name.ToUTF8().c_str(), time, repeatRate);
}

void CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour& behaviour = Self(self);
    ScriptingStringArgument name(methodName);
    if (!name.IsNull())
        behaviour.CancelInvoke(name.ToUTF8().c_str());
}

bool IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour& behaviour = Self(self);
    ScriptingStringArgument name(methodName);
    // The null test comes first and short-circuits, so a null name answers false without being
    // converted.
    return !name.IsNull() && behaviour.IsInvoking(name.ToUTF8().c_str());
}

void CancelInvokeAll(ScriptingObjectPtr self) { Self(self).CancelInvokeAll(); }
bool IsInvokingAll(ScriptingObjectPtr self) { return Self(self).IsInvokingAll(); }
bool GetUseGUILayout(ScriptingObjectPtr self) { return Self(self).GetUseGUILayout(); }
void SetUseGUILayout(ScriptingObjectPtr self, bool use) { Self(self).SetUseGUILayout(use); }

bool IsObjectMonoBehaviour(ScriptingObjectPtr object)
{
    // Resolved as a plain Object, not through Self, because the argument may be another kind of
    // engine object: a game object must answer false, while null still raises.
    Object* native = GetNativeObjectOrRaise<Object>(object);
    return native->GetInstanceID() != 0 && native->Is(MonoBehaviour::GetClassType());
}

ScriptingStringPtr GetScriptClassName(ScriptingObjectPtr self)
{
    // The local keeps the text alive while the managed string is built from its pointer and
    // length.
    const EngineString name = Self(self).GetScriptClassName();
    return ScriptingStringNewLength(name.c_str(), name.size());
}

// Adjacent literals are joined, so "IsInvoking" becomes "VorunEngine.MonoBehaviour::IsInvoking";
// the member must therefore be a string literal. The cast drops the function's type, so the
// compiler cannot check its parameters against the managed declaration.
#define MONOBEHAVIOUR_CALL(member, function)                                                                           \
    {                                                                                                                  \
        "VorunEngine.MonoBehaviour::" member, reinterpret_cast<const void*>(&function)                                 \
    }
const InternalCallDefinition kMonoBehaviourCalls[] = {
    MONOBEHAVIOUR_CALL("get_useGUILayout", GetUseGUILayout),
    MONOBEHAVIOUR_CALL("set_useGUILayout", SetUseGUILayout),
    MONOBEHAVIOUR_CALL("Internal_CancelInvokeAll", CancelInvokeAll),
    MONOBEHAVIOUR_CALL("Internal_IsInvokingAll", IsInvokingAll),
    MONOBEHAVIOUR_CALL("InvokeDelayed", InvokeDelayed),
    MONOBEHAVIOUR_CALL("CancelInvoke", CancelInvoke),
    MONOBEHAVIOUR_CALL("IsInvoking", IsInvoking),
    MONOBEHAVIOUR_CALL("IsObjectMonoBehaviour", IsObjectMonoBehaviour),
    MONOBEHAVIOUR_CALL("GetScriptClassName", GetScriptClassName),
};
#undef MONOBEHAVIOUR_CALL
// The count comes from the array itself, so a new row needs no other change here.
const InternalCallTable g_MonoBehaviourCalls(0, kMonoBehaviourCalls, std::size(kMonoBehaviourCalls));
} // namespace
