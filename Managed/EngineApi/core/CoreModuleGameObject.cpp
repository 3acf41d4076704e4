/*
 * Carries script calls on game objects, components and behaviours over to the engine and registers
 * those classes with the runtime. Each forwarding method keeps its own static slot, which starts
 * null and holds the native function found by the signature text, so a later call can go straight
 * through it. The slot's function type and the text describe the same call and must be changed
 * together, since the compiler does not compare them. Construction creates the native object
 * before anything else uses the handle, and a component's forwarding queries go through its game
 * object first.
 */
#include "Managed/EngineApi/core/CoreModuleGameObject.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"

#include <atomic>

namespace Managed::VorunEngine
{
void GameObject::Construct(TorvicString* name) { Internal_CreateGameObject(this, name); }

// The null name is passed on as it is; choosing the default name is left to the native side.
void GameObject::Construct() { Internal_CreateGameObject(this, nullptr); }

void GameObject::Construct(TorvicString* name, TorvicArrayOf<System::Type*>* components)
{
    // Creation comes first because the additions below are calls on this same handle and need the
    // native object behind it.
    Internal_CreateGameObject(this, name);
    const int32_t count = TorvicArrayLength(components);
    // The returned component is dropped, so a type that cannot be added does not end the loop.
    // With three types where the second fails, i still runs 0, 1, 2 and the first and third are
    // attached.
    for (int32_t i = 0; i < count; ++i)
        Internal_AddComponentWithType(TorvicArrayAt(components, i));
}

// A static method that takes the new object as an explicit argument, which is why the signature
// text lists VorunEngine.GameObject. For instance methods the object is also the first native
// argument, but the text leaves it out.
void GameObject::Internal_CreateGameObject(GameObject* self, TorvicString* name)
{
    static std::atomic<void (*)(GameObject*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GameObject::Internal_CreateGameObject(VorunEngine.GameObject,System.String)")(
        self, name);
}

// Both the untyped AddComponent and the typed template end here; the template then casts the
// result to its class.
Component* GameObject::Internal_AddComponentWithType(System::Type* componentType)
{
    static std::atomic<Component* (*)(GameObject*, System::Type*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::Internal_AddComponentWithType(System.Type)")(
        this, componentType);
}

// Returns the component as the base class. The typed template does not come this way: it uses
// GetComponentFastPath and reads the result from its own stack slot, which saves the cast.
Component* GameObject::GetComponent(System::Type* type)
{
    static std::atomic<Component* (*)(GameObject*, System::Type*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::GetComponent(System.Type)")(this, type);
}

Component* GameObject::GetComponentInChildren(System::Type* type, bool includeInactive)
{
    static std::atomic<Component* (*)(GameObject*, System::Type*, bool)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)")(
        this, type, includeInactive);
}

Component* GameObject::GetComponentInParent(System::Type* type)
{
    static std::atomic<Component* (*)(GameObject*, System::Type*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::GetComponentInParent(System.Type)")(this, type);
}

// The one query behind the typed array and list forms, which differ only in the flags they pass.
// GetComponents passes recursive false and includeInactive true, the children forms pass recursive
// true with the caller's includeInactive, and the parent form also sets reverse. The four booleans
// stand side by side, so a swapped pair would still compile.
System::Array* GameObject::GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType,
                                                 bool recursive, bool includeInactive, bool reverse,
                                                 System::Object* resultList)
{
    static std::atomic<System::Array* (*)(GameObject*, System::Type*, bool, bool, bool, bool, System::Object*)> slot;
    // The two literals join into one signature with no space between them; a stray character at
    // the seam would make it a different name.
    return TorvicInternalCall(slot, "VorunEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,"
                                    "System.Boolean,System.Boolean,System.Boolean,System.Object)")(
        this, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse, resultList);
}

// Component has a method of the same name with its own slot and signature, since the native
// function there receives a component rather than a game object.
Transform* GameObject::get_transform()
{
    static std::atomic<Transform* (*)(GameObject*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::get_transform()")(this);
}

int32_t GameObject::get_layer()
{
    static std::atomic<int32_t (*)(GameObject*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::get_layer()")(this);
}

void GameObject::set_layer(int32_t value)
{
    static std::atomic<void (*)(GameObject*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.GameObject::set_layer(System.Int32)")(this, value);
}

void GameObject::SetActive(bool value)
{
    static std::atomic<void (*)(GameObject*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.GameObject::SetActive(System.Boolean)")(this, value);
}

bool GameObject::get_activeSelf()
{
    static std::atomic<bool (*)(GameObject*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::get_activeSelf()")(this);
}

bool GameObject::get_activeInHierarchy()
{
    static std::atomic<bool (*)(GameObject*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::get_activeInHierarchy()")(this);
}

// Static, so the tag is the only native argument. The array is already typed by the slot's
// function type and is returned without the cast the component arrays get.
TorvicArrayOf<GameObject*>* GameObject::FindGameObjectsWithTag(TorvicString* tag)
{
    static std::atomic<TorvicArrayOf<GameObject*>* (*)(TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::FindGameObjectsWithTag(System.String)")(tag);
}

// The value travels as a plain object reference and may be null, which is also its registered
// default. The options go over as the enum itself, whose underlying type is int32_t.
void GameObject::SendMessage(TorvicString* methodName, System::Object* value, SendMessageOptions options)
{
    static std::atomic<void (*)(GameObject*, TorvicString*, System::Object*, SendMessageOptions)> slot;
    TorvicInternalCall(
        slot, "VorunEngine.GameObject::SendMessage(System.String,System.Object,VorunEngine.SendMessageOptions)")(
        this, methodName, value, options);
}

GameObject* GameObject::Find(TorvicString* name)
{
    static std::atomic<GameObject* (*)(TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::Find(System.String)")(name);
}

Transform* Component::get_transform()
{
    static std::atomic<Transform* (*)(Component*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Component::get_transform()")(this);
}

GameObject* Component::get_gameObject()
{
    static std::atomic<GameObject* (*)(Component*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Component::get_gameObject()")(this);
}

// The guard in front of the component queries that forward to the game object: it turns a null
// owner into the managed exception, so those queries do not call a method on a null pointer.
GameObject* Component::AttachedGameObject()
{
    // The owner is fetched once and kept, so the pointer that was checked is the one returned.
    GameObject* gameObject = get_gameObject();
    if (gameObject == nullptr)
        TorvicRaiseNullReference();
    return gameObject;
}

// Passes the component itself, without going through AttachedGameObject, so the managed null check
// there does not apply. The list is typed as a plain object so that the typed and the untyped
// GetComponents can share this call.
void Component::GetComponentsForListInternal(System::Type* searchType, System::Object* resultList)
{
    static std::atomic<void (*)(Component*, System::Type*, System::Object*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Component::GetComponentsForListInternal(System.Type,System.Object)")(
        this, searchType, resultList);
}

bool Behaviour::get_enabled()
{
    static std::atomic<bool (*)(Behaviour*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Behaviour::get_enabled()")(this);
}

void Behaviour::set_enabled(bool value)
{
    static std::atomic<void (*)(Behaviour*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.Behaviour::set_enabled(System.Boolean)")(this, value);
}

// Asks the engine for the combined state in one call instead of deriving it from get_enabled,
// which covers only the behaviour's own flag.
bool Behaviour::get_isActiveAndEnabled()
{
    static std::atomic<bool (*)(Behaviour*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Behaviour::get_isActiveAndEnabled()")(this);
}

// Managed code sees these two names; their numbers, 0 and 1, come from the C++ enum, so the two
// cannot drift apart.
TORVIC_CLASS(kCoreModuleAssembly, SendMessageOptions, System::Enum, "VorunEngine", "SendMessageOptions",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("RequireReceiver", SendMessageOptions::RequireReceiver);
    Value("DontRequireReceiver", SendMessageOptions::DontRequireReceiver);
}

TORVIC_CLASS(kCoreModuleAssembly, GameObject, Object, "VorunEngine", "GameObject", kCoreModuleClass | kTorvicTypeSealed)
{
    // Construct has three overloads, so its bare address would be ambiguous; each cast picks one
    // by its parameter list.
    Constructor<static_cast<void (GameObject::*)(TorvicString*)>(&GameObject::Construct)>();
    Constructor<static_cast<void (GameObject::*)()>(&GameObject::Construct)>();
    Constructor<static_cast<void (GameObject::*)(TorvicString*, TorvicArrayOf<System::Type*>*)>(
        &GameObject::Construct)>();
    Method<&GameObject::Internal_CreateGameObject>("Internal_CreateGameObject", kTorvicMethodPrivate);
    // The cast selects the form that takes a System.Type, because a template of the same name
    // exists. The typed templates have no entries in this table.
    Method<static_cast<Component* (GameObject::*)(System::Type*)>(&GameObject::AddComponent)>("AddComponent");
    Method<&GameObject::Internal_AddComponentWithType>("Internal_AddComponentWithType", kTorvicMethodPrivate);
    Method<static_cast<Component* (GameObject::*)(System::Type*)>(&GameObject::GetComponent)>("GetComponent");
    Method<&GameObject::GetComponentFastPath>("GetComponentFastPath", kTorvicMethodPrivate);
    // The number is the zero-based index of the first parameter with a default, here
    // includeInactive, and the list gives the default values as text.
    DefaultArguments(
        Method<static_cast<Component* (GameObject::*)(System::Type*, bool)>(&GameObject::GetComponentInChildren)>(
            "GetComponentInChildren"),
        1, {"false"});
    Method<static_cast<Component* (GameObject::*)(System::Type*)>(&GameObject::GetComponentInParent)>(
        "GetComponentInParent");
    Method<&GameObject::GetComponentsInternal>("GetComponentsInternal", kTorvicMethodPrivate);
    Method<&GameObject::get_transform>("get_transform", kCoreModuleAccessor);
    Method<&GameObject::get_layer>("get_layer", kCoreModuleAccessor);
    Method<&GameObject::set_layer>("set_layer", kCoreModuleAccessor);
    Method<&GameObject::SetActive>("SetActive");
    Method<&GameObject::get_activeSelf>("get_activeSelf", kCoreModuleAccessor);
    Method<&GameObject::get_activeInHierarchy>("get_activeInHierarchy", kCoreModuleAccessor);
    Method<&GameObject::FindGameObjectsWithTag>("FindGameObjectsWithTag");
    // Starting at index 1, the two texts fall to value and options, while methodName at index 0
    // stays required. The C++ declaration has no defaults, so C++ callers must pass all three.
    DefaultArguments(Method<&GameObject::SendMessage>("SendMessage"), 1,
                     {"null", "SendMessageOptions.RequireReceiver"});
    Method<&GameObject::Find>("Find");
}

TORVIC_CLASS(kCoreModuleAssembly, Component, Object, "VorunEngine", "Component", kCoreModuleClass)
{
    // Of the classes registered here, only this one carries a native type name attribute.
    Attribute<NativeTypeNameAttribute>(NativeTypeNamed("Vorun::Component"));
    Method<&Component::get_transform>("get_transform", kCoreModuleAccessor);
    Method<&Component::get_gameObject>("get_gameObject", kCoreModuleAccessor);
    Method<static_cast<Component* (Component::*)(System::Type*)>(&Component::GetComponent)>("GetComponent");
    Method<&Component::GetComponentFastPath>("GetComponentFastPath", kTorvicMethodPrivate);
    DefaultArguments(
        Method<static_cast<Component* (Component::*)(System::Type*, bool)>(&Component::GetComponentInChildren)>(
            "GetComponentInChildren"),
        1, {"false"});
    Method<static_cast<Component* (Component::*)(System::Type*)>(&Component::GetComponentInParent)>(
        "GetComponentInParent");
    // The cast picks the untyped list form over the template that takes a typed list.
    Method<static_cast<void (Component::*)(System::Type*, System::Collections::Generic::List_1*)>(
        &Component::GetComponents)>("GetComponents");
    Method<&Component::GetComponentsForListInternal>("GetComponentsForListInternal", kTorvicMethodPrivate);
}

// Left unsealed, as is Component, because other engine classes derive from it; GameObject is
// sealed.
TORVIC_CLASS(kCoreModuleAssembly, Behaviour, Component, "VorunEngine", "Behaviour", kCoreModuleClass)
{
    Method<&Behaviour::get_enabled>("get_enabled", kCoreModuleAccessor);
    Method<&Behaviour::set_enabled>("set_enabled", kCoreModuleAccessor);
    Method<&Behaviour::get_isActiveAndEnabled>("get_isActiveAndEnabled", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine
