#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ComponentClassSets.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/AssetBundle/IAssetBundle.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/Transfer/ObjectPersistence.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Deactivation that reaches every component of the hierarchy before anything is destroyed.
constexpr int32_t kDeactivateForDestruction = 2;
// The persistent manager forgets a destroyed object entirely.
constexpr int32_t kUnpersistForDestruction = 1;
constexpr uint32_t kActivationInProgress = kGameObjectActivatingChildren | kGameObjectActivatingComponents |
                                           kGameObjectDeactivatingChildren | kGameObjectDeactivatingComponents;

const char kActivationInProgressMessage[] = "Cannot destroy GameObject while it is being activated or deactivated.";
const char kDestroyedTwiceMessage[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
// Component deactivation for its removal.
constexpr int32_t kDeactivateForRemoval = 1;
// Hide flag 64: the object may not be destroyed.
constexpr int32_t kHideFlagDontDestroy = 64;
// Both clocks, and still run when the manager is cleared.
constexpr int32_t kDestroyDelayedMode = 67;
// Bits 0 and 2: the parent is activating or deactivating its children.
constexpr uint32_t kParentActivationInProgress = kGameObjectActivatingChildren | kGameObjectDeactivatingChildren;

bool IsActivationInProgress(const GameObject& gameObject)
{
    return (gameObject.GetActivationState() & kActivationInProgress) != 0;
}

bool IsMarkedForDestruction(const GameObject& gameObject)
{
    return gameObject.GetActivationState() == kGameObjectBeingDestroyed;
}

GameObject* LookUpGameObject(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(GameObject::GetClassType()) ? static_cast<GameObject*>(object) : nullptr;
}

// Depth first from the root. The components' callbacks may destroy parts of the hierarchy, so
// the walk goes by instance id. Returns the number of objects marked, components included.
size_t MarkHierarchyForDestruction(InstanceID rootID)
{
    size_t count = 0;
    dynamic_array<InstanceID> pending(kMemTempAlloc);
    pending.push_back(rootID);
    while (!pending.empty())
    {
        GameObject* gameObject = LookUpGameObject(pending.back());
        pending.pop_back();
        if (gameObject == nullptr)
            continue;
        if (IsActivationInProgress(*gameObject))
        {
            ErrorStringObject(kActivationInProgressMessage, gameObject->GetInstanceID());
            continue;
        }
        gameObject->PrepareForDestruction();
        count += gameObject->GetComponentCount() + 1;
        if (Transform* transform = gameObject->QueryTransform())
        {
            for (size_t i = transform->GetChildCount(); i-- > 0;)
            {
                if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                    pending.push_back(child->GetInstanceID());
            }
        }
    }
    return count;
}

void AppendForDestruction(Object& object, dynamic_array<Object*>& doomed)
{
    if (object.IsPersistent())
        GetObjectPersistence().MakeObjectUnpersistent(object.GetInstanceID(), kUnpersistForDestruction);
    doomed.push_back(&object);
}

// Children before their parents, each game object's components in list order before it. Only
// marked game objects are taken; nothing runs scripts here, so pointers stay valid.
void CollectMarkedHierarchy(GameObject& root, dynamic_array<Object*>& doomed)
{
    struct Visit
    {
        GameObject* gameObject;
        size_t nextChild;
    };
    dynamic_array<Visit> stack(kMemTempAlloc);
    stack.push_back({&root, 0});
    while (!stack.empty())
    {
        Visit& top = stack.back();
        Transform* transform = top.gameObject->QueryTransform();
        if (transform != nullptr && top.nextChild < transform->GetChildCount())
        {
            GameObject* child = transform->GetChild(top.nextChild++).GetGameObjectPtr();
            if (child == nullptr)
                continue;
            if (IsActivationInProgress(*child))
                ErrorStringObject(kActivationInProgressMessage, child->GetInstanceID());
            else if (IsMarkedForDestruction(*child))
                stack.push_back({child, 0});
            continue;
        }
        GameObject& gameObject = *top.gameObject;
        stack.pop_back();
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            AppendForDestruction(gameObject.GetComponentAtIndex(i), doomed);
        AppendForDestruction(gameObject, doomed);
    }
}
} // namespace

namespace
{
bool IsImmediateDestroyRestricted()
{
    return (GetExecutionRestrictions() & kExecutionRestrictionNoImmediateDestroy) != 0;
}

bool IsScriptBeingDestroyed(const Vorun::Component& component)
{
    return component.Is(MonoBehaviour::GetClassType()) &&
           static_cast<const MonoBehaviour&>(component).IsBeingDestroyed();
}

// The removal of one component: deactivated while its game object is active, told, taken out of
// the list and destroyed. Its callbacks may destroy it first, so it is looked up again after each.
void RemoveAndDestroyComponent(Vorun::Component& component, GameObject& gameObject)
{
    const InstanceID id = component.GetInstanceID();
    if (gameObject.IsActive())
        component.Deactivate(kDeactivateForRemoval);
    if (LookUpRegistered(id) != &component)
        return;
    component.OnBeforeDestroy();
    if (LookUpRegistered(id) != &component)
        return;
    if (GameObject* owner = component.GetGameObjectPtr())
    {
        const int32_t index = owner->GetComponentIndex(&component);
        if (index < 0)
            ErrorStringObject("Component Removing internal failure", id);
        else
            GameObject::RemoveComponentAtIndex(*owner, static_cast<size_t>(index));
    }
    DestroySingleObject(&component);
}

void DestroyComponentHighLevel(Vorun::Component& component, bool forceDestroy)
{
    const InstanceID id = component.GetInstanceID();
    if (IsScriptBeingDestroyed(component))
    {
        ErrorStringObject(kDestroyedTwiceMessage, id);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.OnBeforeDestroy();
        if (LookUpRegistered(id) == &component)
            DestroySingleObject(&component);
        return;
    }
    if (IsImmediateDestroyRestricted())
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          id);
        return;
    }
    if ((gameObject->GetActivationState() & kGameObjectBeingDestroyed) != 0)
    {
        ErrorStringObject(kDestroyedTwiceMessage, id);
        return;
    }
    if (IsActivationInProgress(*gameObject))
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", id);
        return;
    }
    EngineString error;
    if (!forceDestroy && !CanDestroyComponent(component, &error))
    {
        ErrorStringObject(error.c_str(), id);
        return;
    }
    if (component.Is(Transform::GetClassType()))
    {
        const char* className = component.GetTypeDescriptor()->className;
        ErrorStringObject(FormatString("Can't destroy %s component of '%s'. If you want to destroy the game object, "
                                       "please call 'Destroy' on the game object instead. Destroying the %s "
                                       "component is not allowed.",
                                       className, gameObject->GetName(), className)
                              .c_str(),
                          id);
        return;
    }
    RemoveAndDestroyComponent(component, *gameObject);
}

bool IsParentActivationInProgress(const GameObject& gameObject)
{
    const Transform* transform = gameObject.QueryTransform();
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    const GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    return parentObject != nullptr && (parentObject->GetActivationState() & kParentActivationInProgress) != 0;
}

void DestroyGameObjectHighLevel(GameObject& gameObject)
{
    const InstanceID id = gameObject.GetInstanceID();
    if (IsImmediateDestroyRestricted())
    {
        ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          id);
        return;
    }
    if ((gameObject.GetActivationState() & kGameObjectBeingDestroyed) != 0)
    {
        ErrorStringObject(kDestroyedTwiceMessage, id);
        return;
    }
    if (IsActivationInProgress(gameObject))
    {
        ErrorStringObject(kActivationInProgressMessage, id);
        return;
    }
    if (IsParentActivationInProgress(gameObject))
    {
        ErrorStringObject("Cannot destroy GameObject while it's parent is being activated or deactivated.", id);
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}

// Components of the same kind as the removed one: script components of its script class, or
// components of exactly its class.
bool IsSameKind(const Vorun::Component& candidate, const Vorun::Component& removed)
{
    if (removed.Is(MonoBehaviour::GetClassType()))
        return candidate.Is(MonoBehaviour::GetClassType()) && static_cast<const MonoBehaviour&>(candidate).GetClass() ==
                                                                  static_cast<const MonoBehaviour&>(removed).GetClass();
    return candidate.GetTypeDescriptor() == removed.GetTypeDescriptor();
}

EngineString RemovedComponentName(const Vorun::Component& component)
{
    if (component.Is(MonoBehaviour::GetClassType()))
    {
        EngineString name = static_cast<const MonoBehaviour&>(component).GetScriptClassName();
        name.append(" (Script)");
        return name;
    }
    return EngineString(component.GetTypeDescriptor()->className);
}

int32_t DestroyObjectCallback(Object* object, void*)
{
    DestroyObjectHighLevel(object, false);
    return 0;
}
} // namespace

void DestroyObjectHighLevel(Object* object, bool forceDestroy)
{
    if (object == nullptr)
        return;
    if (object->Is(Vorun::Component::GetClassType()))
    {
        DestroyComponentHighLevel(*static_cast<Vorun::Component*>(object), forceDestroy);
        return;
    }
    if (!object->Is(GameObject::GetClassType()))
    {
        IAssetBundle* assetBundles = GetIAssetBundle();
        if (assetBundles != nullptr && assetBundles->IsAssetBundleType(object->GetTypeDescriptor()))
        {
            ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                              "destroy an AssetBundle.",
                              object->GetInstanceID());
            return;
        }
        DestroySingleObject(object);
        return;
    }
    DestroyGameObjectHighLevel(*static_cast<GameObject*>(object));
}

void DestroyObjectDelayed(Object* object, float seconds)
{
    const InstanceID id = object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
    GetDelayedCallManager().CallDelayed(&DestroyObjectCallback, id, nullptr, nullptr, seconds, 0.0f,
                                        kDestroyDelayedMode);
}

namespace
{
void DisableBehavioursOf(GameObject& gameObject)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vorun::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is(Behaviour::GetClassType()))
            component.SetEnabled(false);
    }
}
} // namespace

void DestroyObjectFromScript(InstanceID instanceID, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = ResolvePPtr(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (object->Is(Behaviour::GetClassType()))
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->Is(GameObject::GetClassType()))
        {
            auto& gameObject = static_cast<GameObject&>(*object);
            DisableBehavioursOf(gameObject);
            if (Transform* transform = gameObject.QueryTransform())
                for (size_t i = 0; i < transform->GetChildCount(); ++i)
                    if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                        DisableBehavioursOf(*child);
        }
    }
    if (IsDestroyAllowed(object))
        DestroyObjectDelayed(object, delay);
}

void DestroyObjectFromScriptImmediate(Object* object)
{
    if (IsDestroyAllowed(object))
        DestroyObjectHighLevel(object, false);
}

bool IsDestroyAllowed(Object* object)
{
    if (object == nullptr || (object->GetHideFlags() & kHideFlagDontDestroy) == 0)
        return true;
    ErrorStringObject(FormatString("Destroying object \"%s\" is not allowed at this time.", object->GetName()).c_str(),
                      object->GetInstanceID());
    return false;
}

bool CanDestroyComponent(Vorun::Component& component, EngineString* error)
{
    const RuntimeType* ignored = component.Is(Transform::GetClassType()) ? Transform::GetClassType() : nullptr;
    return CanRemoveComponent(component, ignored, error);
}

bool CanRemoveComponent(Vorun::Component& component, const RuntimeType* ignoredType, EngineString* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) < 0)
        return false;
    if (component.GetTypeDescriptor() == Transform::GetClassType())
    {
        if (error != nullptr)
            *error = FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, "
                                  "please call 'Destroy' on the game object instead. Destroying the transform "
                                  "component is not allowed.",
                                  gameObject->GetName());
        return false;
    }
    EngineString dependents;
    size_t sameKind = 0;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const Vorun::Component& other = gameObject->GetComponentAtIndex(i);
        if (IsSameKind(other, component))
            ++sameKind;
        for (const RuntimeType* required : GetRequiredClasses(other.GetTypeDescriptor()))
        {
            if (component.Is(required) && (ignoredType == nullptr || !ignoredType->IsDerivedFrom(required)))
            {
                if (!dependents.empty())
                    dependents.append(", ");
                dependents.append(other.GetTypeDescriptor()->className);
                break;
            }
        }
    }
    if (!dependents.empty() && sameKind < 2)
    {
        if (error != nullptr)
            *error = FormatString("Can't remove %s because %s depends on it", RemovedComponentName(component).c_str(),
                                  dependents.c_str());
        return false;
    }
    if (error != nullptr)
        error->clear();
    return true;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    const InstanceID rootID = gameObject.GetInstanceID();
    gameObject.Deactivate(kDeactivateForDestruction);
    // Deactivation and the destruction callbacks run script code, which may destroy the root.
    if (LookUpRegistered(rootID) != &gameObject)
        return;
    const size_t count = MarkHierarchyForDestruction(rootID);
    if (LookUpRegistered(rootID) != &gameObject)
        return;
    if (Transform* transform = gameObject.QueryTransform())
        transform->RemoveFromParent();
    if (count == 0 || !IsMarkedForDestruction(gameObject))
        return;

    dynamic_array<Object*> doomed(kMemTempAlloc);
    doomed.reserve(count);
    CollectMarkedHierarchy(gameObject, doomed);
    DeleteObjects(doomed.data(), doomed.size());
}
