// The native side of the managed VorunEngine.GameObject: component searches, activity, layers,
// tags, messages and creation. A null or destroyed game object raises
// System.NullReferenceException with an empty message. Main thread.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
// Turns a wrapper into its native game object for the calls below. The raise leaves the binding,
// so callers use the reference without a check of their own. GetComponentFastPath does not use it,
// as it has work to do before raising.
GameObject& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<GameObject>(self); }

// The component searches' shared body (direction 1: parents).
ScriptingObjectPtr Query(ScriptingObjectPtr self, ScriptingObjectPtr type, bool recursive, bool single,
                         bool includeInactive, int32_t direction, bool typedArray, ScriptingObjectPtr resultList)
{
    // The game object is resolved before the query looks at the type, so a null self raises its
    // null reference even when the type is null too. A null type is passed on and becomes an
    // argument error in the query.
    GetComponentsQuery query;
    query.gameObject = &Self(self);
    query.systemType = type;
    query.resultList = resultList;
    query.recursive = recursive;
    query.single = single;
    query.includeInactive = includeInactive;
    query.direction = direction;
    query.typedArray = typedArray;
    return QueryComponentsByScriptingType(query);
}

// Inactive objects are included since the search stays on this one game object, whose components
// must be found whether it is active or not.
ScriptingObjectPtr GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return Query(self, type, false, true, true, 0, true, nullptr);
}

// The walk starts with the game object itself, which is searched even when it is inactive and
// includeInactive is false; the flag matters for the objects below it.
ScriptingObjectPtr GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type, bool includeInactive)
{
    return Query(self, type, true, true, includeInactive, 0, true, nullptr);
}

// Direction 1 turns the recursion upwards, starting at the game object itself. Inactive ancestors
// are passed over, as includeInactive is fixed to false.
ScriptingObjectPtr GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return Query(self, type, true, true, false, 1, true, nullptr);
}

// Gives all matches instead of the first. With a result list the matches go into that list and the
// return value is null.
ScriptingObjectPtr GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                         bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive,
                                         bool reverse, ScriptingObjectPtr resultList)
{
    return Query(self, type, recursive, false, includeInactive, reverse ? 1 : 0, useSearchTypeAsArrayReturnType,
                 resultList);
}

// The result goes into the pointer-sized slot right before `slot`; it is cleared before a
// null or destroyed game object raises.
void GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slot)
{
    // A reference into the caller's memory: for an array slots[2] and the address &slots[1], index
    // -1 is slots[0].
    ScriptingObjectPtr& result = reinterpret_cast<ScriptingObjectPtr*>(slot)[-1];
    auto* gameObject = static_cast<GameObject*>(ScriptingObjectGetCachedPtr(self));
    if (gameObject == nullptr)
    {
        // The raise does not return, so clearing later would leave the caller with whatever the
        // slot held before.
        result = nullptr;
        RaiseNullExceptionObject(self);
    }
    GetComponentByScriptingTypeInline(*gameObject, type, result);
}

ScriptingObjectPtr GetTransform(ScriptingObjectPtr self)
{
    GameObject& gameObject = Self(self);
    // The transform is taken by position, which relies on it being the first component. A game
    // object without components gives null.
    return gameObject.GetComponentCount() > 0 ? ScriptingWrapperForObject(&gameObject.GetComponentAtIndex(0)) : nullptr;
}

int32_t GetLayer(ScriptingObjectPtr self) { return static_cast<int32_t>(Self(self).GetLayer()); }
// A negative layer wraps to a large value, -1 to 4294967295, and so falls outside the range 0 to
// 31 that SetLayer accepts.
void SetLayer(ScriptingObjectPtr self, int32_t layer) { Self(self).SetLayer(static_cast<uint32_t>(layer)); }
void SetActive(ScriptingObjectPtr self, bool active) { Self(self).SetActive(active); }
bool GetActiveSelf(ScriptingObjectPtr self) { return Self(self).IsSelfActive(); }
// Also false when only an ancestor is inactive, while get_activeSelf then stays true.
bool GetActiveInHierarchy(ScriptingObjectPtr self) { return Self(self).IsActive(); }

// What the visitor in FindGameObjectsWithTag needs. The visitor captures nothing and gets this
// through a void pointer; `found` points to a local array of the caller and is good only during
// the visit.
struct TaggedSearch
{
    int32_t tag;
    dynamic_array<ScriptingObjectPtr>* found;
};

ScriptingArrayPtr FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    // The tag string is resolved once, so the visit compares plain integers.
    TaggedSearch search{TagFromString(tag), nullptr};
    dynamic_array<ScriptingObjectPtr> found{MemLabelId(kMemTempAlloc)};
    search.found = &found;
    GameObject::VisitActiveGameObjects(
        true,
        [](GameObject& gameObject, void* userData)
        {
            auto& search = *static_cast<TaggedSearch*>(userData);
            if (gameObject.GetTag() == search.tag)
                search.found->push_back(ScriptingWrapperForObject(&gameObject));
            // The visit goes on after a match, since all tagged objects are wanted.
            return true;
        },
        &search);
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr gameObjectClass =
        manager != nullptr ? manager->GetScriptingClassForType(GameObject::GetClassType()) : nullptr;
    return CreateScriptingArrayFromObjects(gameObjectClass, found.data(), found.size());
}

void SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    GameObject& gameObject = Self(self);
    ScriptingStringArgument name(methodName);
    SendScriptMessage(gameObject, name.ToUTF8().c_str(), value);
}

ScriptingObjectPtr AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return AddComponentFromScript(Self(self), type);
}

void CreateGameObject(ScriptingObjectPtr managed, ScriptingStringPtr name)
{
    // A null name must stay null and not turn into an empty string, because null is what yields
    // the default name "New Game Object".
    ScriptingStringArgument text(name);
    GameObject& gameObject = CreateGameObjectWithName(text.ToUTF8OrNull());
    // The managed object already exists when this is called, so it is bound to the new game object
    // instead of a second wrapper being made.
    ConnectScriptingWrapperToObject(managed, &gameObject);
}

ScriptingObjectPtr Find(ScriptingStringPtr path)
{
    ScriptingStringArgument text(path);
    Transform* transform = FindGameObjectByPath(text.ToUTF8().c_str());
    // The path search answers a transform, but the managed side expects the game object that owns
    // it.
    return transform != nullptr ? ScriptingWrapperForObject(transform->GetGameObjectPtr()) : nullptr;
}

// Joins the class prefix and the member name at compile time, so `member` has to be a string
// literal.
#define GAMEOBJECT_CALL(member, function)                                                                              \
    {                                                                                                                  \
        "VorunEngine.GameObject::" member, reinterpret_cast<const void*>(&function)                                    \
    }
const InternalCallDefinition kGameObjectCalls[] = {
    GAMEOBJECT_CALL("GetComponent", GetComponent),
    GAMEOBJECT_CALL("GetComponentFastPath", GetComponentFastPath),
    GAMEOBJECT_CALL("GetComponentInChildren", GetComponentInChildren),
    GAMEOBJECT_CALL("GetComponentInParent", GetComponentInParent),
    GAMEOBJECT_CALL("GetComponentsInternal", GetComponentsInternal),
    GAMEOBJECT_CALL("get_transform", GetTransform),
    GAMEOBJECT_CALL("get_layer", GetLayer),
    GAMEOBJECT_CALL("set_layer", SetLayer),
    GAMEOBJECT_CALL("SetActive", SetActive),
    GAMEOBJECT_CALL("get_activeSelf", GetActiveSelf),
    GAMEOBJECT_CALL("get_activeInHierarchy", GetActiveInHierarchy),
    GAMEOBJECT_CALL("FindGameObjectsWithTag", FindGameObjectsWithTag),
    GAMEOBJECT_CALL("SendMessage", SendMessage),
    GAMEOBJECT_CALL("Internal_AddComponentWithType", AddComponentWithType),
    GAMEOBJECT_CALL("Internal_CreateGameObject", CreateGameObject),
    GAMEOBJECT_CALL("Find", Find),
};
#undef GAMEOBJECT_CALL
const InternalCallTable g_GameObjectCalls(0, kGameObjectCalls, std::size(kGameObjectCalls));
} // namespace
