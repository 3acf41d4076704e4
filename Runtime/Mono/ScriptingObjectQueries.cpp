/*
 * Answers component and object queries made with managed types, delivers script messages and
 * creates the native side of scriptable objects. A component query turns its System.Type into a
 * class, classifies that class as engine type, interface or script class, collects matching
 * components from the game object and, if asked, its parents or children, and returns a wrapper,
 * an array or a filled list. Searches over all objects go by the nearest engine type first and
 * then filter by managed class. The message functions are also offered to native messaging through
 * a table of function pointers that is installed and removed here.
 */
#include "Runtime/Mono/ScriptingObjectQueries.h"

#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/NativeMessages/NativeMessageScripting.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMethodCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// The managed List<T> fields the queries fill.
constexpr size_t kListItemsOffset = 16;
// The offsets follow from the field sizes: an 8-byte items reference at 16 puts the size at 24,
// and the 4-byte size puts the version at 28. They therefore hold only with 64-bit references.
constexpr size_t kListSizeOffset = 24;
constexpr size_t kListVersionOffset = 28;
constexpr int32_t kHideFlagDontSaveInEditor = 4;

// Nothing checks the offset or the type; T has to match the field stored there, and list must not
// be null.
template <typename T> T& ListField(ScriptingObjectPtr list, size_t offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(list) + offset);
}

ScriptingClassPtr ManagedClassOfComponent(Vorun::Component& component)
{
    // Script components share an engine type, so the type table could not tell them apart; their
    // class comes from the behaviour itself. For other components the table may give the class of
    // a base type.
    if (component.IsScriptBehaviourQuery())
        return static_cast<MonoBehaviour&>(component).GetClass();
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetScriptingClassForType(component.GetTypeDescriptor()) : nullptr;
}

bool ComponentMatches(const ComponentSearchType& search, Vorun::Component& component)
{
    switch (search.kind)
    {
    case kComponentSearchEngineType: return component.Is(search.engineType);
    case kComponentSearchScriptClass:
    {
        // The cast below is valid only for script behaviours, so other components are turned away
        // first.
        if (!component.IsScriptBehaviourQuery())
            return false;
        ScriptingClassPtr klass = static_cast<MonoBehaviour&>(component).GetClass();
        // A behaviour without a class matches no script search instead of failing it.
        return klass != nullptr && ScriptingClassDerivesFrom(klass, search.klass);
    }
    case kComponentSearchInterface:
    {
        // Interfaces are tested on built-in components too, as their managed classes may implement
        // them.
        ScriptingClassPtr klass = ManagedClassOfComponent(component);
        return klass != nullptr && ScriptingClassIsSubclassOf(klass, search.klass);
    }
    }
    return false;
}

// Collects matches in visiting order; stops at the first one when `single`.
class ComponentCollector
{
  public:
    ComponentCollector(const ComponentSearchType& search, bool single) : m_Search(search), m_Single(single) {}

    // False once a single search has its match.
    bool Visit(GameObject& gameObject)
    {
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Vorun::Component& component = gameObject.GetComponentAtIndex(i);
            if (!ComponentMatches(m_Search, component))
                continue;
            // Room is reserved at the first match, so a search that finds nothing reserves
            // nothing.
            if (m_Matches.empty())
                m_Matches.reserve(10);
            m_Matches.push_back(&component);
            if (m_Single)
                return false;
        }
        return true;
    }

    // Walks depth first: a child's own components come before those of its descendants, and
    // siblings follow in index order. False travels up through the recursion, so a single search
    // ends at its first match.
    bool VisitChildren(Transform& transform, bool includeInactive)
    {
        for (size_t i = 0; i < transform.GetChildCount(); ++i)
        {
            Transform& child = transform.GetChild(i);
            GameObject* gameObject = child.GetGameObjectPtr();
            // Skipping a child skips its whole subtree. That is why the child's own flag is enough
            // here: a self-active object below an inactive child is never reached.
            if (gameObject == nullptr || (!includeInactive && !gameObject->IsSelfActive()))
                continue;
            if (!Visit(*gameObject) || !VisitChildren(child, includeInactive))
                return false;
        }
        return true;
    }

    const dynamic_array<Vorun::Component*>& Matches() const { return m_Matches; }

  private:
    // Held by reference, so the search description must outlive the collector.
    const ComponentSearchType& m_Search;
    bool m_Single;
    dynamic_array<Vorun::Component*> m_Matches{MemLabelId(kMemTempAlloc)};
};

// The starting game object is always searched, active or not.
void CollectComponents(const GetComponentsQuery& query, ComponentCollector& collector)
{
    GameObject& start = *query.gameObject;
    if (!collector.Visit(start) || !query.recursive)
        return;
    Transform* transform = start.QueryTransform();
    if (transform == nullptr)
        return;
    // Direction 1 climbs the parents; other values go down to the children.
    if (query.direction == 1)
    {
        for (Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
        {
            GameObject* gameObject = parent->GetGameObjectPtr();
            // An inactive parent is passed over but the climb continues, so its own parents are
            // still searched, unlike the downward walk, which drops the subtree.
            if (gameObject == nullptr || (!query.includeInactive && !gameObject->IsActive()))
                continue;
            if (!collector.Visit(*gameObject))
                return;
        }
        return;
    }
    collector.VisitChildren(*transform, query.includeInactive != 0);
}

template <typename T>
ScriptingArrayPtr NewWrapperArray(ScriptingClassPtr elementClass, const dynamic_array<T*>& objects)
{
    dynamic_array<ScriptingObjectPtr> wrappers{MemLabelId(kMemTempAlloc)};
    wrappers.reserve(objects.size());
    for (T* object : objects)
        wrappers.push_back(ScriptingWrapperForObject(object));
    return CreateScriptingArrayFromObjects(elementClass, wrappers.data(), wrappers.size());
}

void FillResultList(ScriptingObjectPtr list, ScriptingClassPtr elementClass,
                    const dynamic_array<Vorun::Component*>& matches)
{
    // A reference into the list object, so assigning a new array below replaces the list's
    // storage.
    ScriptingArrayPtr& items = ListField<ScriptingArrayPtr>(list, kListItemsOffset);
    const int32_t oldSize = ListField<int32_t>(list, kListSizeOffset);
    // The existing array is kept when it is long enough, so a list used again for similar queries
    // needs no new array.
    if (items == nullptr || ScriptingArrayGetLength(items) < matches.size())
        items = ScriptingArrayNew(elementClass, sizeof(ScriptingObjectPtr), matches.size());
    for (size_t i = 0; i < matches.size(); ++i)
        SetScriptingArrayObjectElement(items, i, ScriptingWrapperForObject(matches[i]));
    const size_t length = ScriptingArrayGetLength(items);
    // Clears the slots that the previous contents used beyond the new matches, so the list does
    // not keep those objects reachable. With old size 5, 3 matches and an array of 8, slots 3 and
    // 4 become null. The length bound matters when a shorter array has been put in place.
    for (size_t i = matches.size(); i < static_cast<size_t>(oldSize) && i < length; ++i)
        SetScriptingArrayObjectElement(items, i, nullptr);
    ListField<int32_t>(list, kListSizeOffset) = static_cast<int32_t>(matches.size());
    // List<T> enumerators compare this number, so raising it makes an enumeration already under
    // way notice the change.
    ++ListField<int32_t>(list, kListVersionOffset);
}

bool IsInActiveGameObject(Object& object)
{
    if (object.Is(GameObject::GetClassType()))
        return static_cast<GameObject&>(object).IsActive();
    // Objects that are neither game objects nor components have no active state and count as
    // active.
    if (!object.Is(Vorun::Component::GetClassType()))
        return true;
    auto& component = static_cast<Vorun::Component&>(object);
    // A scriptable object is also a MonoBehaviour natively but has no game object; without this
    // test the null check below would report it as inactive.
    if (component.IsScriptBehaviourQuery() && static_cast<MonoBehaviour&>(component).IsScriptableObjectScript())
        return true;
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// The native side of a scriptable object is a plain MonoBehaviour. It has no script class yet, so
// callers assign one before anything else.
MonoBehaviour& ProduceScriptableObject()
{
    return *static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassType(), MonoBehaviour::GetClassType(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
}

ScriptingObjectPtr BoxInt32(int32_t value)
{
    return torvic_value_box(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32"), &value);
}

ScriptingObjectPtr BoxSingle(float value)
{
    return torvic_value_box(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Single"), &value);
}

ScriptingObjectPtr NewString(const char* utf8, int32_t length)
{
    return reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNewLength(utf8, static_cast<size_t>(length)));
}

ScriptingObjectPtr NewObjectArray(int32_t length)
{
    ScriptingClassPtr objectClass = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Object");
    return reinterpret_cast<ScriptingObjectPtr>(
        ScriptingArrayNew(objectClass, sizeof(ScriptingObjectPtr), static_cast<uint64_t>(length)));
}

void SetArrayElement(ScriptingObjectPtr array, int32_t index, ScriptingObjectPtr element)
{
    SetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(array), static_cast<size_t>(index), element);
}

bool SendThroughBridge(GameObject& target, const char* method, ScriptingObjectPtr argument)
{
    return SendScriptMessage(target, method, argument);
}

// The entries are positional, so their order has to follow the struct's members. The table has
// static storage because its address is handed out and later compared.
const NativeMessageScriptingBridge kScriptMessageBridge = {BoxInt32,       BoxSingle,       NewString,
                                                           NewObjectArray, SetArrayElement, SendThroughBridge};
} // namespace

ComponentSearchType ClassifyComponentSearchType(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    // The engine map holds exact classes, so a script derived from an engine class is not found
    // here and falls through to the script search. Without a manager the class is sorted by the
    // interface test alone.
    if (const RuntimeType* type = manager != nullptr ? manager->GetNativeTypeForScriptingClass(klass) : nullptr)
        return {kComponentSearchEngineType, klass, type};
    if (ScriptingClassIsInterface(klass))
        return {kComponentSearchInterface, klass, nullptr};
    return {kComponentSearchScriptClass, klass, nullptr};
}

ScriptingObjectPtr GetComponentByScriptingClass(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    GetComponentsQuery query;
    query.gameObject = &gameObject;
    query.systemType = systemType;
    // Makes the query answer with the first match's wrapper, or null, instead of an array.
    query.single = 1;
    query.includeInactive = 1;
    query.typedArray = 1;
    return QueryComponentsByScriptingType(query);
}

void GetComponentByScriptingType(GameObject& gameObject, ScriptingObjectPtr systemType, ScriptingObjectPtr& result)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    const MonoManager* manager = GetMonoManagerPtr();
    const RuntimeType* type =
        manager != nullptr && klass != nullptr ? manager->GetNativeTypeForScriptingClass(klass) : nullptr;
    // A class that stands for an engine type is looked up directly, without building a query.
    // Everything else takes the general path, including a null class, which is reported there as
    // an argument error.
    result = type != nullptr ? ScriptingWrapperForObject(GameObject::QueryComponentByType(gameObject, type))
                             : GetComponentByScriptingClass(gameObject, systemType);
}

ScriptingObjectPtr QueryComponentsByScriptingType(const GetComponentsQuery& query)
{
    ScriptingClassPtr klass = query.systemType != nullptr ? ScriptingClassFromSystemType(query.systemType) : nullptr;
    // The code below counts on a non-null class, so raising has to leave the function here.
    if (klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    const ComponentSearchType search = ClassifyComponentSearchType(klass);
    ComponentCollector collector(search, query.single != 0);
    CollectComponents(query, collector);
    const dynamic_array<Vorun::Component*>& matches = collector.Matches();
    // A single query returns before the list is considered, so a result list passed along with it
    // stays untouched.
    if (query.single)
        return matches.empty() ? nullptr : ScriptingWrapperForObject(matches[0]);

    // An untyped query gets an array of Component elements even though the matches were chosen by
    // klass.
    ScriptingClassPtr elementClass = query.typedArray ? klass : GetCoreScriptingClasses()->Component;
    if (query.resultList != nullptr)
    {
        FillResultList(query.resultList, elementClass, matches);
        // The results are in the list; null here does not mean that nothing was found.
        return nullptr;
    }
    return reinterpret_cast<ScriptingObjectPtr>(NewWrapperArray(elementClass, matches));
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int32_t mode)
{
    ScriptingClassPtr klass = systemType != nullptr ? ScriptingClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    // Walks up to the nearest engine type, because a script class has none of its own. A class Foo
    // derived from MonoBehaviour gives MonoBehaviour, so the search below returns other scripts
    // too and the managed class test in the loop has to remove them.
    const RuntimeType* type = FindNativeTypeForScriptingClass(klass);
    if (type == nullptr)
    {
        ErrorString(
            FormatString("FindAllObjectsOfType: The type has to be derived from VorunEngine.Object. Type is %s.",
                         ScriptingClassGetName(klass))
                .c_str());
        return nullptr;
    }
    dynamic_array<Object*> found{MemLabelId(kMemTempAlloc)};
    Object::FindObjectsOfType(type, found, true);
    dynamic_array<ScriptingObjectPtr> wrappers{MemLabelId(kMemTempAlloc)};
    for (Object* object : found)
    {
        // Mode 2 alone keeps objects that carry this hide flag.
        if (mode != 2 && (object->GetHideFlags() & kHideFlagDontSaveInEditor) != 0)
            continue;
        // Mode 1 keeps only non-persistent objects that count as active; the other modes let
        // persistent and inactive ones through.
        if (mode == 1 && (object->IsPersistent() || !IsInActiveGameObject(*object)))
            continue;
        ScriptingObjectPtr wrapper = ScriptingWrapperForObject(object);
        if (wrapper == nullptr || !ScriptingClassDerivesFrom(ScriptingObjectGetClass(wrapper), klass))
            continue;
        wrappers.push_back(wrapper);
    }
    return CreateScriptingArrayFromObjects(klass, wrappers.data(), wrappers.size());
}

bool SendScriptMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActive())
        return false;
    // This only warns; the message is still sent.
    if ((GetExecutionRestrictions() & kExecutionRestrictionSendMessageWarns) != 0)
        WarningString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.");
    // Taken before the first call, because the reference may no longer be valid after a receiver
    // has run, while the id can still be looked up.
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    // The count is read again on each pass, since a receiver may add or remove components.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vorun::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.IsScriptBehaviourQuery())
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(component);
        if (!behaviour.IsInstanceAlive())
            continue;
        ScriptingClassPtr klass = behaviour.GetClass();
        ScriptingMethodPtr method = klass != nullptr ? ScriptingFindMethodCached(klass, methodName) : nullptr;
        if (method == nullptr)
            continue;
        // Records that a behaviour has the method, whatever the call does, so the early return
        // below can also report true.
        received = true;
        behaviour.CallMessageOrStartCoroutine(method, argument);
        // The receiver may have destroyed its own game object.
        if (LookUpRegistered(gameObjectID) == nullptr)
            return true;
    }
    return received;
}

ScriptingObjectPtr CreateScriptableObjectInstance(ScriptingObjectPtr systemType, bool reset)
{
    ScriptingClassPtr klass = systemType != nullptr ? ScriptingClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour& behaviour = ProduceScriptableObject();
    behaviour.AssignScriptClass(klass);
    // Must follow the class assignment, as the new object has no script class until then.
    if (reset)
        behaviour.ResetNewObject(true);
    return behaviour.GetInstance();
}

void CreateNativeForManagedScriptableObject(ScriptingObjectPtr instance)
{
    // An instance that already has its native object is left alone, so a repeated call does not
    // create a second one.
    if (instance == nullptr || ScriptingObjectGetCachedPtr(instance) != nullptr)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    // The dot appears only with a namespace: "Game" and "Foo" read as "Game.Foo", an empty
    // namespace gives just "Foo".
    WarningString(
        FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of "
                     "new %s.",
                     nameSpace, nameSpace[0] != '\0' ? "." : "", name, name)
            .c_str());
    MonoBehaviour& behaviour = ProduceScriptableObject();
    // Passing the instance ties the behaviour to the managed object that already exists, where
    // CreateScriptableObjectInstance passes only the class and asks for the instance afterwards.
    behaviour.AssignScriptClass(klass, instance);
    behaviour.ResetNewObject(true);
}

void InstallNativeMessageScriptingBridge() { SetNativeMessageScriptingBridge(&kScriptMessageBridge); }

void UninstallNativeMessageScriptingBridge()
{
    // Removes the bridge only while it is still this one, so a bridge installed later by other
    // code stays in place.
    if (GetNativeMessageScriptingBridge() == &kScriptMessageBridge)
        SetNativeMessageScriptingBridge(nullptr);
}
