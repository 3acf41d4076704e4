/*
 * Implements the managed base class of engine objects: a handle whose m_CachedPtr points to the
 * native object and may be null while the handle itself still exists. Equality and instance ids
 * are worked out here from that pointer, and a handle without a native object compares equal to
 * null. Destroying, finding, cloning and naming go to the engine through internal calls, each
 * looked up by its managed signature and given its own static slot. Instantiate checks its
 * arguments before the engine sees them. The registrations at the end expose the members to the
 * runtime, with casts choosing between overloads.
 */
#include "Managed/EngineApi/core/CoreModuleObject.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"
#include "Managed/EngineApi/internals/SharedInternalsMarkers.h"

#include <atomic>
#include <cstring>
#include <string>

namespace Managed::VorunEngine
{
namespace
{
// A literal of compiled code: made once and kept by the static, which the collector scans.
TorvicString* MissingSourceMessage()
{
    // The length passed on is sizeof minus one, which leaves out the terminating zero.
    static constexpr char kText[] = "The source object to instantiate is null.";
    static TorvicString* const s_Message = torvic_string_new_utf8(kText, sizeof(kText) - 1);
    return s_Message;
}

// Scriptable objects have no transform to place at a position and rotation. The class is the
// core module's, found in the runtime's metadata.
bool IsScriptableObject(const Object* original)
{
    // When the image or the class can't be found the answer is false, and Instantiate goes on as
    // for an ordinary object.
    const TorvicImage* image = torvic_image_loaded(kCoreModuleAssembly);
    const TorvicClass* scriptable =
        image != nullptr ? torvic_class_from_name(image, "VorunEngine", "ScriptableObject") : nullptr;
    return scriptable != nullptr && torvic_class_is_subclass_of(original->klass, scriptable, false);
}
} // namespace

// Null passes a cast to any class, as in managed code. Otherwise the value's runtime class
// decides, and a mismatch ends in RaiseInvalidCast, which must not return because there is no
// value to give back.
System::Object* CastToClass(System::Object* value, TorvicClass* klass)
{
    if (value == nullptr || torvic_class_is_assignable_from(klass, value->klass))
        return value;
    RaiseInvalidCast(value->klass, klass);
}

void RaiseInvalidCast(const TorvicClass* from, const TorvicClass* to)
{
    const std::string message = "Unable to cast object of type '" +
                                std::string(torvic_type_get_name(&from->byValType)) + "' to type '" +
                                torvic_type_get_name(&to->byValType) + "'.";
    TorvicThrow(TorvicClassOf<System::InvalidCastException>(), message.c_str());
}

// -1 stands for "the engine has not been asked yet"; GetInstanceID replaces it with the real
// offset.
void Object::InitializeStatics() { s_InstanceIdOffset = -1; }

int32_t Object::GetInstanceID()
{
    // Without a native object there is no memory to read the id from, so such handles share the id
    // 0.
    if (m_CachedPtr == nullptr)
        return 0;
    // Threads may arrive here together; each then asks the engine and stores its answer. Relaxed
    // order is enough because the offset publishes no other data.
    std::atomic_ref<int32_t> offset(s_InstanceIdOffset);
    int32_t known = offset.load(std::memory_order_relaxed);
    if (known == -1)
    {
        // The first use of the static runs the class initialiser, which must not undo the store.
        torvic_class_init(TorvicClassOf<Object>());
        known = GetOffsetOfInstanceIDInCPlusPlusObject();
        offset.store(known, std::memory_order_relaxed);
    }
    int32_t id;
    // The id lies inside the native object: with an offset of 8, the four bytes starting at
    // m_CachedPtr + 8 are read. Copying them avoids any demand on alignment or on the type stored
    // there.
    std::memcpy(&id, static_cast<const unsigned char*>(m_CachedPtr) + static_cast<intptr_t>(known), sizeof(id));
    return id;
}

// Raises for a null reference instead of answering false, so callers that may hold null have to
// test for it first, as CompareObjects does.
bool Object::HasNativeObject(Object* o)
{
    if (o == nullptr)
        TorvicRaiseNullReference();
    return o->m_CachedPtr != nullptr;
}

// Two nulls are equal, and a null equals a handle whose native object is gone. Two non-null
// handles are compared by reference, so two different handles without native objects are not
// equal. The null tests must stay in front, since HasNativeObject raises for null.
bool Object::CompareObjects(Object* lhs, Object* rhs)
{
    if (lhs == nullptr && rhs == nullptr)
        return true;
    if (rhs == nullptr)
        return !HasNativeObject(lhs);
    if (lhs == nullptr)
        return !HasNativeObject(rhs);
    return lhs == rhs;
}

bool Object::Equals(System::Object* other)
{
    // An object of a foreign class leaves handle null, just as a null argument does; the next test
    // tells the two apart.
    const bool isHandle = other != nullptr && torvic_class_is_subclass_of(other->klass, TorvicClassOf<Object>(), false);
    Object* handle = isHandle ? static_cast<Object*>(other) : nullptr;
    // Without this exit a handle that has lost its native object would equal any foreign object,
    // say a string, because CompareObjects would see only a null on the right. A real null goes on
    // and equals such a handle.
    if (op_Equality(handle, nullptr) && other != nullptr && !isHandle)
        return false;
    return CompareObjects(this, handle);
}

void Object::set_hideFlags(HideFlags value)
{
    static std::atomic<void (*)(Object*, HideFlags)> slot;
    // For an instance method the object itself goes first, although the signature lists only the
    // flags.
    TorvicInternalCall(slot, "VorunEngine.Object::set_hideFlags(VorunEngine.HideFlags)")(this, value);
}

void Object::Destroy(Object* obj, float t)
{
    static std::atomic<void (*)(Object*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.Object::Destroy(VorunEngine.Object,System.Single)")(obj, t);
}

void Object::DestroyImmediate(Object* obj, bool allowDestroyingAssets)
{
    static std::atomic<void (*)(Object*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.Object::DestroyImmediate(VorunEngine.Object,System.Boolean)")(
        obj, allowDestroyingAssets);
}

void Object::DontDestroyOnLoad(Object* target)
{
    static std::atomic<void (*)(Object*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Object::DontDestroyOnLoad(VorunEngine.Object)")(target);
}

TorvicArrayOf<Object*>* Object::FindObjectsOfType(System::Type* type)
{
    static std::atomic<TorvicArrayOf<Object*>* (*)(System::Type*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Object::FindObjectsOfType(System.Type)")(type);
}

// Has the engine build the whole array and takes element 0, so it costs as much as the full
// search; an empty result gives null.
Object* Object::FindFirstObjectOfType(System::Type* type)
{
    TorvicArrayOf<Object*>* objects = FindObjectsOfType(type);
    return TorvicArrayLength(objects) > 0 ? TorvicArrayAt(objects, 0) : nullptr;
}

Object* Object::FindObjectFromInstanceID(int32_t instanceID)
{
    static std::atomic<Object* (*)(int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Object::FindObjectFromInstanceID(System.Int32)")(instanceID);
}

void Object::RequireNonNullSource(Object* original) { RequireNonNullArgument(original, MissingSourceMessage()); }

Object* Object::Instantiate(Object* original)
{
    RequireNonNullSource(original);
    return Internal_CloneSingle(original);
}

// The null check has to come first, because IsScriptableObject reads the class of the original.
Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    RequireNonNullSource(original);
    if (IsScriptableObject(original))
        TorvicThrow(TorvicClassOf<System::ArgumentException>(),
                    "A scriptable object has no position or rotation to be instantiated at.");
    return Internal_InstantiateSingle(original, position, rotation);
}

Object* Object::Internal_InstantiateSingle(Object* data, Vector3 pos, Quaternion rot)
{
    // The engine takes the position and rotation by address. The parameters are this call's own
    // copies, so the pointers hold until the engine returns but no longer.
    return Internal_InstantiateSingle_Injected(data, pos, rot);
}

Object* Object::Internal_InstantiateSingle_Injected(Object* data, Vector3& pos, Quaternion& rot)
{
    static std::atomic<Object* (*)(Object*, Vector3*, Quaternion*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Object::Internal_InstantiateSingle_Injected(VorunEngine.Object,"
                                    "VorunEngine.Vector3&,VorunEngine.Quaternion&)")(data, &pos, &rot);
}

Object* Object::Internal_CloneSingle(Object* data)
{
    static std::atomic<Object* (*)(Object*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Object::Internal_CloneSingle(VorunEngine.Object)")(data);
}

// Builds the exception by hand because the message is already a managed string, while TorvicThrow
// is given native text elsewhere here. Returns normally for a non-null argument.
void Object::RequireNonNullArgument(System::Object* argument, TorvicString* message)
{
    if (argument != nullptr)
        return;
    auto* exception =
        reinterpret_cast<System::ArgumentException*>(torvic_object_new(TorvicClassOf<System::ArgumentException>()));
    // If the exception itself can't be allocated, running out of memory is reported instead of
    // writing to a null object.
    if (exception == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    exception->_message = message;
    torvic_raise_exception(exception);
}

// Asked for by GetInstanceID while the cached offset is -1; the result is in bytes from the start
// of the native object.
int32_t Object::GetOffsetOfInstanceIDInCPlusPlusObject()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()")();
}

// The static overload with a parameter, separate from the virtual ToString; the registration below
// needs casts to name each of them.
TorvicString* Object::ToString(Object* obj)
{
    static std::atomic<TorvicString* (*)(Object*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Object::ToString(VorunEngine.Object)")(obj);
}

TorvicString* Object::GetName(Object* obj)
{
    static std::atomic<TorvicString* (*)(Object*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Object::GetName(VorunEngine.Object)")(obj);
}

void Object::SetName(Object* obj, TorvicString* name)
{
    static std::atomic<void (*)(Object*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Object::SetName(VorunEngine.Object,System.String)")(obj, name);
}

TORVIC_CLASS(kCoreModuleAssembly, HideFlags, System::Enum, "VorunEngine", "HideFlags",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("None", HideFlags::None);
    Value("HideInHierarchy", HideFlags::HideInHierarchy);
    Value("HideInInspector", HideFlags::HideInInspector);
    Value("DontSaveInEditor", HideFlags::DontSaveInEditor);
    Value("NotEditable", HideFlags::NotEditable);
    Value("DontSaveInBuild", HideFlags::DontSaveInBuild);
    Value("DontUnloadUnusedAsset", HideFlags::DontUnloadUnusedAsset);
    Value("DontSave", HideFlags::DontSave);
    Value("HideAndDontSave", HideFlags::HideAndDontSave);
}

TORVIC_CLASS(kCoreModuleAssembly, Object, System::Object, "VorunEngine", "Object", kCoreModuleClass)
{
    Attribute<ObjectClassMarkAttribute>();
    Field("m_CachedPtr", &Object::m_CachedPtr, kTorvicFieldPrivate);
    // Shares its storage with the native static, so the class initialiser and GetInstanceID work
    // on the same value.
    StaticField("s_InstanceIdOffset", &Object::s_InstanceIdOffset, kTorvicFieldPrivate);
    StaticConstructor<&Object::InitializeStatics>();
    Constructor<&Object::Construct>();
    Method<&Object::GetInstanceID>("GetInstanceID");
    Method<&Object::GetNativePointer>("GetNativePointer", kTorvicMethodPrivate);
    Method<&Object::HasNativeObject>("HasNativeObject", kTorvicMethodPrivate);
    Method<&Object::CompareObjects>("CompareObjects", kTorvicMethodPrivate);
    Method<&Object::op_Equality>("op_Equality", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Object::op_Inequality>("op_Inequality", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Object::op_Implicit>("op_Implicit", kTorvicMethodPublic | kTorvicMethodSpecialName);
    // Registered as virtual, together with the hash code and the text, so that calls through a
    // System::Object reference reach these versions.
    Virtual<&Object::Equals>("Equals");
    Virtual<&Object::GetHashCode>("GetHashCode");
    Virtual<static_cast<TorvicString* (Object::*)()>(&Object::ToString)>("ToString");
    Method<&Object::get_name>("get_name", kCoreModuleAccessor);
    Method<&Object::set_name>("set_name", kCoreModuleAccessor);
    Method<&Object::set_hideFlags>("set_hideFlags", kCoreModuleAccessor);
    // The default text belongs to the delay t; the overload with one parameter is registered
    // separately below.
    DefaultArguments(Method<static_cast<void (*)(Object*, float)>(&Object::Destroy)>("Destroy"), 1, {"0.0F"});
    Method<static_cast<void (*)(Object*)>(&Object::Destroy)>("Destroy");
    Method<static_cast<void (*)(Object*, bool)>(&Object::DestroyImmediate)>("DestroyImmediate");
    Method<static_cast<void (*)(Object*)>(&Object::DestroyImmediate)>("DestroyImmediate");
    Method<&Object::DontDestroyOnLoad>("DontDestroyOnLoad");
    Method<static_cast<TorvicArrayOf<Object*>* (*)(System::Type*)>(&Object::FindObjectsOfType)>("FindObjectsOfType");
    Method<static_cast<Object* (*)(System::Type*)>(&Object::FindFirstObjectOfType)>("FindFirstObjectOfType");
    Method<&Object::FindObjectFromInstanceID>("FindObjectFromInstanceID");
    Method<static_cast<Object* (*)(Object*)>(&Object::Instantiate)>("Instantiate");
    Method<static_cast<Object* (*)(Object*, Vector3, Quaternion)>(&Object::Instantiate)>("Instantiate");
    Method<&Object::Internal_InstantiateSingle>("Internal_InstantiateSingle", kTorvicMethodPrivate);
    Method<&Object::Internal_InstantiateSingle_Injected>("Internal_InstantiateSingle_Injected", kTorvicMethodPrivate);
    Method<&Object::Internal_CloneSingle>("Internal_CloneSingle", kTorvicMethodPrivate);
    Method<&Object::RequireNonNullArgument>("RequireNonNullArgument", kTorvicMethodPrivate);
    Method<&Object::GetOffsetOfInstanceIDInCPlusPlusObject>("GetOffsetOfInstanceIDInCPlusPlusObject",
                                                            kTorvicMethodPrivate);
    Method<static_cast<TorvicString* (*)(Object*)>(&Object::ToString)>("ToString", kTorvicMethodPrivate);
    Method<&Object::GetName>("GetName", kTorvicMethodPrivate);
    Method<&Object::SetName>("SetName", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
