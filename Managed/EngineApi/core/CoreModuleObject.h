#pragma once
// VorunEngine.Object: the managed handle of a native engine object. The scripting bridge writes
// m_CachedPtr when it binds the handle and the object model clears it when the native object
// dies; managed code only reads it. Equality, the truth test and the instance id read only the
// handle and the native object's memory. Main thread.
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// The native side keeps 7 bits.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

// The managed cast of compiled code: null stays null; an object of another class raises
// System.InvalidCastException with the runtime's message.
System::Object* CastToClass(System::Object* value, TorvicClass* klass);
// System.InvalidCastException "Unable to cast object of type 'From' to type 'To'.".
[[noreturn]] void RaiseInvalidCast(const TorvicClass* from, const TorvicClass* to);
template <class T> T* CastTo(System::Object* value)
{
    return reinterpret_cast<T*>(CastToClass(value, TorvicClassOf<T>()));
}

// typeof(T): the class record's type object, made on first use.
template <class T> System::Type* TypeOf()
{
    TorvicClass* klass = TorvicClassOf<T>();
    TorvicObject* type = klass->systemType.load(std::memory_order_acquire);
    return reinterpret_cast<System::Type*>(type != nullptr ? type : torvic_class_get_system_type(klass));
}

struct Object : System::Object
{
    // The native engine object; zero when there is none (never bound, or destroyed).
    void* m_CachedPtr;

    // Byte offset of the instance id in the native object; -1 until first asked. Written once,
    // with the same value from whichever thread asks first.
    static inline int32_t s_InstanceIdOffset = -1;

    static void InitializeStatics();
    void Construct() {}

    int32_t GetInstanceID();
    void* GetNativePointer() { return m_CachedPtr; }
    // System.NullReferenceException for a null handle.
    static bool HasNativeObject(Object* o);
    static bool CompareObjects(Object* lhs, Object* rhs);
    static bool op_Equality(Object* x, Object* y) { return CompareObjects(x, y); }
    static bool op_Inequality(Object* x, Object* y) { return !CompareObjects(x, y); }
    static bool op_Implicit(Object* exists) { return !CompareObjects(exists, nullptr); }
    bool Equals(System::Object* other);
    int32_t GetHashCode() { return System::Object::GetHashCode(); }
    TorvicString* ToString() { return ToString(this); }

    TorvicString* get_name() { return GetName(this); }
    void set_name(TorvicString* value) { SetName(this, value); }
    void set_hideFlags(HideFlags value);

    static void Destroy(Object* obj, float t);
    static void Destroy(Object* obj) { Destroy(obj, 0.0f); }
    static void DestroyImmediate(Object* obj, bool allowDestroyingAssets);
    static void DestroyImmediate(Object* obj) { DestroyImmediate(obj, false); }
    static void DontDestroyOnLoad(Object* target);
    static TorvicArrayOf<Object*>* FindObjectsOfType(System::Type* type);
    static Object* FindFirstObjectOfType(System::Type* type);
    static Object* FindObjectFromInstanceID(int32_t instanceID);

    // System.ArgumentException for a null source; a destroyed one reaches the native side.
    static Object* Instantiate(Object* original);
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation);
    static Object* Internal_InstantiateSingle(Object* data, Vector3 pos, Quaternion rot);
    static Object* Internal_CloneSingle(Object* data);
    // System.ArgumentException with the message for a null reference; a destroyed handle passes.
    static void RequireNonNullArgument(System::Object* argument, TorvicString* message);
    static int32_t GetOffsetOfInstanceIDInCPlusPlusObject();

    template <class T> static T* Instantiate(T* original)
    {
        RequireNonNullSource(original);
        return CastTo<T>(Internal_CloneSingle(original));
    }
    template <class T> static T* Instantiate(T* original, Vector3 position, Quaternion rotation)
    {
        return CastTo<T>(Instantiate(static_cast<Object*>(original), position, rotation));
    }
    template <class T> static T* FindFirstObjectOfType() { return CastTo<T>(FindFirstObjectOfType(TypeOf<T>())); }
    template <class T> static TorvicArrayOf<T*>* FindObjectsOfType();

    // RequireNonNullArgument with the fixed message of a missing source.
    static void RequireNonNullSource(Object* original);
    static Object* Internal_InstantiateSingle_Injected(Object* data, Vector3& pos, Quaternion& rot);
    static TorvicString* ToString(Object* obj);
    static TorvicString* GetName(Object* obj);
    static void SetName(Object* obj, TorvicString* name);
};

struct ResourceRequest;

// VorunEngine.Resources: assets of the resource folders, loaded at once or through an engine
// operation (CoreModuleResources.cpp), and the generic conversion of their arrays.
struct Resources : System::Object
{
    static VorunEngine::Object* Load(TorvicString* path);
    static VorunEngine::Object* Load(TorvicString* path, System::Type* systemTypeInstance);
    // System.NullReferenceException when the engine starts no request.
    static ResourceRequest* LoadAsync(TorvicString* path);
    static ResourceRequest* LoadAsync(TorvicString* path, System::Type* type);
    static TorvicArrayOf<VorunEngine::Object*>* LoadAll(TorvicString* path, System::Type* systemTypeInstance);
    static VorunEngine::Object* GetBuiltinResource(System::Type* type, TorvicString* path);
    static ResourceRequest* LoadAsyncInternal(TorvicString* path, System::Type* type);

    // The typed forms: the type of T, and the result cast to T (null stays null).
    template <class T> static T* Load(TorvicString* path) { return CastTo<T>(Load(path, TypeOf<T>())); }
    template <class T> static ResourceRequest* LoadAsync(TorvicString* path) { return LoadAsync(path, TypeOf<T>()); }
    template <class T> static T* GetBuiltinResource(TorvicString* path)
    {
        return CastTo<T>(GetBuiltinResource(TypeOf<T>(), path));
    }

    // A T array of the same length, each element cast to T; null for null.
    template <class T> static TorvicArrayOf<T*>* ConvertObjects(TorvicArrayOf<VorunEngine::Object*>* rawObjects)
    {
        if (rawObjects == nullptr)
            return nullptr;
        const int32_t length = TorvicArrayLength(rawObjects);
        TorvicArrayOf<T*>* typed = System::Collections::Generic::TorvicNewArrayOf<T*>(length);
        for (int32_t i = 0; i < length; ++i)
            TorvicArrayAt(typed, i) = CastTo<T>(TorvicArrayAt(rawObjects, i));
        return typed;
    }
};

template <class T> TorvicArrayOf<T*>* Object::FindObjectsOfType()
{
    return Resources::ConvertObjects<T>(FindObjectsOfType(TypeOf<T>()));
}
} // namespace Managed::VorunEngine
