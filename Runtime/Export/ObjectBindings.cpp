// The native side of the managed VorunEngine.Object. All calls are static; where a call concerns
// an object, it is the first parameter. Main thread.
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
// Hands over an instance id instead of a pointer and raises nothing itself. Even with a delay of 0
// the object stays registered after the call and goes when the frame runs.
void Destroy(ScriptingObjectPtr object, float delay)
{
    DestroyObjectFromScript(GetInstanceIDFromScriptingWrapper(object), delay);
}

// The cached pointer is passed on without a check that raises, so a null object is ignored. A live
// one is gone when the call returns.
void DestroyImmediate(ScriptingObjectPtr object, bool allowDestroyingAssets)
{
    DestroyObjectFromScriptImmediate(static_cast<Object*>(ScriptingObjectGetCachedPtr(object)));
}

// Gives null, not an empty array, and logs a message when the type does not derive from
// VorunEngine.Object.
ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr type) { return FindAllObjectsOfType(type, 1); }

void DontDestroyOnLoad(ScriptingObjectPtr target)
{
    Object* object = GetNativeObjectOrRaise<Object>(target);
    GetRuntimeSceneManager().DontDestroyOnLoad(object);
}

void SetHideFlags(ScriptingObjectPtr self, int32_t flags) { GetNativeObjectOrRaise<Object>(self)->SetHideFlags(flags); }

// Where managed code reads an engine object's instance id directly.
int32_t GetOffsetOfInstanceIDInCPlusPlusObject() { return static_cast<int32_t>(Object::GetOffsetOfInstanceIdMember()); }

ScriptingObjectPtr CloneSingle(ScriptingObjectPtr data)
{
    // The source is resolved first, so a null or destroyed one raises before anything is cloned.
    Object* clone = CloneObject(*GetNativeObjectOrRaise<Object>(data));
    return ScriptingWrapperForObject(clone);
}

// The managed side passes both structures by reference, so they arrive as pointers. They are
// dereferenced untested and must not be null.
ScriptingObjectPtr InstantiateSingle(ScriptingObjectPtr data, const Vector3f* position, const Quaternionf* rotation)
{
    Object* clone = CloneObjectAt(*GetNativeObjectOrRaise<Object>(data), *position, *rotation);
    return ScriptingWrapperForObject(clone);
}

// Does not raise: null gives the text "null". A game object called "Named" gives "Named
// (VorunEngine.GameObject)".
ScriptingStringPtr ToString(ScriptingObjectPtr object)
{
    const EngineString text = ObjectToString(static_cast<Object*>(ScriptingObjectGetCachedPtr(object)));
    return ScriptingStringNewLength(text.c_str(), text.size());
}

ScriptingStringPtr GetName(ScriptingObjectPtr object)
{
    const char* name = GetNativeObjectOrRaise<Object>(object)->GetName();
    // An object without a name yields an empty managed string, so callers do not receive null for
    // a live object.
    return ScriptingStringNew(name != nullptr ? name : "");
}

void SetName(ScriptingObjectPtr object, ScriptingStringPtr name)
{
    Object* native = GetNativeObjectOrRaise<Object>(object);
    // A null managed name is converted to empty text, so it clears the name.
    ScriptingStringArgument text(name);
    native->SetName(text.ToUTF8().c_str());
}

ScriptingObjectPtr FindObjectFromInstanceID(int32_t instanceID)
{
    // An id of 0 comes back as null.
    return ScriptingWrapperForObject(ResolvePPtr(instanceID));
}

// The prefix is joined to the member literal, so "GetName" becomes "VorunEngine.Object::GetName".
#define OBJECT_CALL(member, function)                                                                                  \
    {                                                                                                                  \
        "VorunEngine.Object::" member, reinterpret_cast<const void*>(&function)                                        \
    }
// The name on the left is what managed code binds to and may differ from the function's, as with
// "Internal_CloneSingle" and CloneSingle. Renaming a function is harmless; renaming an entry
// breaks the binding.
const InternalCallDefinition kObjectCalls[] = {
    OBJECT_CALL("Destroy", Destroy),
    OBJECT_CALL("DestroyImmediate", DestroyImmediate),
    OBJECT_CALL("FindObjectsOfType", FindObjectsOfType),
    OBJECT_CALL("DontDestroyOnLoad", DontDestroyOnLoad),
    OBJECT_CALL("set_hideFlags", SetHideFlags),
    OBJECT_CALL("GetOffsetOfInstanceIDInCPlusPlusObject", GetOffsetOfInstanceIDInCPlusPlusObject),
    OBJECT_CALL("Internal_CloneSingle", CloneSingle),
    OBJECT_CALL("Internal_InstantiateSingle_Injected", InstantiateSingle),
    OBJECT_CALL("ToString", ToString),
    OBJECT_CALL("GetName", GetName),
    OBJECT_CALL("SetName", SetName),
    OBJECT_CALL("FindObjectFromInstanceID", FindObjectFromInstanceID),
};
#undef OBJECT_CALL
const InternalCallTable g_ObjectCalls(0, kObjectCalls, std::size(kObjectCalls));
} // namespace
