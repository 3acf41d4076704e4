#pragma once
// VorunEngine.GameObject, VorunEngine.Component and VorunEngine.Behaviour: the component queries
// scripts make, forwarded to the scripting bridge's native query. The typed generic forms are
// templates; one body serves every class argument. Main thread.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <atomic>
#include <cstdint>

namespace Managed::VorunEngine
{
struct Component;
struct Transform;

enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

// The fast path's result on the caller's stack: the native side writes the found component (or
// null) one reference before the address of `after` it receives, into `value`, whose class the
// native lookup guarantees.
template <class T> struct ComponentResultSlot
{
    T* value;
    void* after;
};
static_assert(sizeof(ComponentResultSlot<Component>) == 16);

// The E[] cast of an array an engine call returns (E a value or a reference type).
template <class E> TorvicArrayOf<E>* CastToArrayOf(System::Array* array)
{
    TorvicClass* arrayClass = torvic_array_class_get(System::Collections::Generic::TorvicElementClass<E>(), 1);
    return reinterpret_cast<TorvicArrayOf<E>*>(CastToClass(array, arrayClass));
}

struct GameObject : Object
{
    // The native game object (with its transform) is made for this handle.
    void Construct(TorvicString* name);
    // Named "New Game Object" by the native side.
    void Construct();
    // Each type is added in order; one that cannot be added is logged and skipped. A null array
    // raises System.NullReferenceException once the game object exists.
    void Construct(TorvicString* name, TorvicArrayOf<System::Type*>* components);
    static void Internal_CreateGameObject(GameObject* self, TorvicString* name);

    Component* AddComponent(System::Type* componentType) { return Internal_AddComponentWithType(componentType); }
    Component* Internal_AddComponentWithType(System::Type* componentType);
    Component* GetComponent(System::Type* type);
    // Inline: a typed GetComponent is the slot's load and the call through it.
    void GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue)
    {
        static std::atomic<void (*)(GameObject*, System::Type*, void*)> slot;
        TorvicInternalCall(slot, "VorunEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(
            this, type, oneFurtherThanResultValue);
    }
    Component* GetComponentInChildren(System::Type* type, bool includeInactive);
    Component* GetComponentInParent(System::Type* type);
    // A new array when resultList is null; else fills the list and returns null.
    System::Array* GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                         bool includeInactive, bool reverse, System::Object* resultList);

    Transform* get_transform();
    int32_t get_layer();
    void set_layer(int32_t value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    static TorvicArrayOf<GameObject*>* FindGameObjectsWithTag(TorvicString* tag);
    void SendMessage(TorvicString* methodName, System::Object* value, SendMessageOptions options);
    static GameObject* Find(TorvicString* name);

    // Allocates nothing and casts nothing; null when absent.
    template <class T> T* GetComponent()
    {
        ComponentResultSlot<T> slot{nullptr, nullptr};
        GetComponentFastPath(TypeOf<T>(), &slot.after);
        return slot.value;
    }
    template <class T> T* AddComponent() { return CastTo<T>(AddComponent(TypeOf<T>())); }
    template <class T> T* GetComponentInChildren(bool includeInactive = false)
    {
        return CastTo<T>(GetComponentInChildren(TypeOf<T>(), includeInactive));
    }
    template <class T> T* GetComponentInParent() { return CastTo<T>(GetComponentInParent(TypeOf<T>())); }
    template <class T> TorvicArrayOf<T*>* GetComponents()
    {
        return CastToArrayOf<T*>(GetComponentsInternal(TypeOf<T>(), true, false, true, false, nullptr));
    }
    template <class T> TorvicArrayOf<T*>* GetComponentsInChildren(bool includeInactive = false)
    {
        return CastToArrayOf<T*>(GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false, nullptr));
    }
    // The list forms reuse the list's storage when it is large enough.
    template <class T> void GetComponents(System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInternal(TypeOf<T>(), false, false, true, false, results);
    }
    template <class T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false, results);
    }
    template <class T> void GetComponentsInChildren(System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInChildren<T>(false, results);
    }
    template <class T> void GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, true, results);
    }
};

struct Component : Object
{
    // The owning game object's transform; VorunEngine.VorunException when not attached.
    Transform* get_transform();
    // Null when not attached.
    GameObject* get_gameObject();

    // The forwarding forms raise System.NullReferenceException when not attached.
    Component* GetComponent(System::Type* type) { return AttachedGameObject()->GetComponent(type); }
    // Inline: a typed GetComponent is the slot's load and the call through it.
    void GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue)
    {
        static std::atomic<void (*)(Component*, System::Type*, void*)> slot;
        TorvicInternalCall(slot, "VorunEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")(
            this, type, oneFurtherThanResultValue);
    }
    Component* GetComponentInChildren(System::Type* t, bool includeInactive)
    {
        return AttachedGameObject()->GetComponentInChildren(t, includeInactive);
    }
    Component* GetComponentInParent(System::Type* t) { return AttachedGameObject()->GetComponentInParent(t); }
    // The owning game object's own components of the type, include inactive, untyped.
    void GetComponents(System::Type* type, System::Collections::Generic::List_1* results)
    {
        GetComponentsForListInternal(type, results);
    }
    void GetComponentsForListInternal(System::Type* searchType, System::Object* resultList);

    template <class T> T* GetComponent()
    {
        ComponentResultSlot<T> slot{nullptr, nullptr};
        GetComponentFastPath(TypeOf<T>(), &slot.after);
        return slot.value;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false)
    {
        return CastTo<T>(GetComponentInChildren(TypeOf<T>(), includeInactive));
    }
    template <class T> T* GetComponentInParent() { return CastTo<T>(GetComponentInParent(TypeOf<T>())); }
    template <class T> TorvicArrayOf<T*>* GetComponents() { return AttachedGameObject()->template GetComponents<T>(); }
    template <class T> void GetComponents(System::Collections::Generic::List<T*>* results)
    {
        GetComponentsForListInternal(TypeOf<T>(), results);
    }
    template <class T> TorvicArrayOf<T*>* GetComponentsInChildren(bool includeInactive = false)
    {
        return AttachedGameObject()->template GetComponentsInChildren<T>(includeInactive);
    }
    template <class T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        AttachedGameObject()->template GetComponentsInChildren<T>(includeInactive, results);
    }
    template <class T> void GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        AttachedGameObject()->template GetComponentsInParent<T>(includeInactive, results);
    }

    // get_gameObject, or System.NullReferenceException when it is null.
    GameObject* AttachedGameObject();
};

struct Behaviour : Component
{
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};
} // namespace Managed::VorunEngine
