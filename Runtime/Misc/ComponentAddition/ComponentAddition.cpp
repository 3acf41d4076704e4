/*
 * Decides whether a component may go on a game object, works out what else it needs, and creates
 * the result. CanAddComponent and the requirement checks call each other recursively over two
 * shared lists: a request enters the pending list before its requirements are examined and the add
 * list after them, so the add list comes out in creation order. AddComponent creates nothing until
 * that recursion has succeeded, then passes the list entry by entry to AddComponentInternal.
 * Lookup by name, the script API and game-object creation go through AddComponent as well.
 * Refusals return false or null and put their text in an optional error string.
 */
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ComponentClassSets.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Mono/ManagedAttributeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptLookup.h"
#include "Runtime/Mono/ScriptKind.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
// Hide flag 8: not editable; with the persistent bit it marks a generated prefab.
constexpr int32_t kHideFlagNotEditable = 8;
// The whole name and the dotted prefix are separate so that a name which merely starts alike does
// not match: IsEngineNamespace accepts VorunEngine.Audio but not VorunEngineTools.
constexpr char kEngineNamespace[] = "VorunEngine";
constexpr char kEngineNamespacePrefix[] = "VorunEngine.";

// Replaces whatever text the string held; AppendError is the variant that keeps earlier text.
void SetError(EngineString* error, const EngineString& message)
{
    if (error != nullptr)
        *error = message;
}

// Null on either side gives false, so a native type without a managed class counts as unrelated
// and does not reach the runtime call.
bool IsClassOrDerived(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && (klass == base || ScriptingClassIsSubclassOf(klass, base));
}

const char* ClassName(const RuntimeType* type) { return type->className; }

// The pointer leads into the manager's own list and is not owned by the caller. Without a script
// manager there is no list, which callers treat as no script found.
const dynamic_array<InstanceID>* GetScripts()
{
    const MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetScripts() : nullptr;
}

// Callers read null differently: CheckRequiredScriptComponents skips the requirement, while
// AddComponentInternal attaches the behaviour by class instead of by asset. A null class, as
// native requests carry, is answered without a search.
MonoScript* FindScriptForClass(ScriptingClassPtr klass)
{
    const dynamic_array<InstanceID>* scripts = GetScripts();
    return scripts != nullptr && klass != nullptr ? FindMonoScriptForClass(*scripts, klass) : nullptr;
}

// Links the two type systems: scripts state their requirements as managed classes, while native
// components are known by their native type.
ScriptingClassPtr ManagedClassOfNativeType(const RuntimeType* type)
{
    const MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetScriptingClassForType(type) : nullptr;
}

bool IsScriptType(const RuntimeType* type) { return type->IsDerivedFrom(MonoBehaviour::GetClassType()); }

// The managed class a component stands for: its script's class, else its native type's class.
ScriptingClassPtr ManagedClassOf(const Vorun::Component& component)
{
    if (component.Is(MonoBehaviour::GetClassType()))
        return static_cast<const MonoBehaviour&>(component).GetClass();
    return ManagedClassOfNativeType(component.GetTypeDescriptor());
}

// A script request must use its own class, because its native type is MonoBehaviour whatever the
// script is.
ScriptingClassPtr ManagedClassOf(const ComponentRequest& request)
{
    return request.scriptClass != nullptr ? request.scriptClass : ManagedClassOfNativeType(request.type);
}

// Derived classes count, so a pending BoxCollider lies in Collider. The type is read without a
// null test, which holds because CanAddComponent rejects null types before it adds to the list.
bool PendingRequestLiesIn(const ComponentRequestList& pending, const RuntimeType* type)
{
    for (const ComponentRequest& request : pending)
    {
        if (request.type->IsDerivedFrom(type))
            return true;
    }
    return false;
}

// An abstract required class cannot be created: the message lists its concrete classes.
bool RefuseAbstractRequirement(GameObject& gameObject, const RuntimeType* required, EngineString* error)
{
    // False means not refused, with the error left untouched; callers then go on to
    // CanAddComponent.
    if (!required->isAbstract)
        return false;
    dynamic_array<const RuntimeType*> concrete(kMemTempAlloc);
    RuntimeType::FindAllDerivedClasses(required, concrete, true);
    EngineString choices;
    for (const RuntimeType* each : concrete)
    {
        // The separator goes in before every name but the first, so classes A and B read as 'A' or
        // 'B'.
        if (!choices.empty())
            choices.append(" or ");
        choices.append(FormatString("'%s'", ClassName(each)));
    }
    SetError(error, FormatString("Adding component failed. Add required component of type %s to the game object "
                                 "'%s' first.",
                                 choices.c_str(), gameObject.GetName()));
    return true;
}

// Tests against what the object holds and against what this run has queued so far, since two
// requirements may exclude one another while neither is on the object yet. Existing components
// come first, so their message wins when both apply.
bool CheckExistingAndPendingConflicts(GameObject& gameObject, const RuntimeType* type,
                                      const ComponentRequestList& pending, EngineString* error)
{
    const ComponentClassSet& conflicts = GetConflictingClasses(type);
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Vorun::Component& existing = gameObject.GetComponentAtIndex(i);
        for (const RuntimeType* conflict : conflicts)
        {
            // A derived class matches too, so the message names the class actually found rather
            // than the entry in the conflict set.
            if (existing.Is(conflict))
            {
                SetError(error,
                         FormatString("Can't add component '%s' to %s because it conflicts with the existing "
                                      "'%s' derived component!",
                                      ClassName(type), gameObject.GetName(), ClassName(existing.GetTypeDescriptor())));
                return false;
            }
        }
    }
    for (const RuntimeType* conflict : conflicts)
    {
        // The test tells that some pending request matches, not which one, so this message names
        // the conflict class itself.
        if (PendingRequestLiesIn(pending, conflict))
        {
            SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived "
                                         "component!",
                                         ClassName(type), gameObject.GetName(), ClassName(conflict)));
            return false;
        }
    }
    return true;
}

// Sends each native requirement still absent back through CanAddComponent, which queues that
// class's own requirements ahead of it. The first refusal ends the whole request.
bool CheckNativeRequirements(GameObject& gameObject, const RuntimeType* type, ComponentRequestList& addList,
                             ComponentRequestList& pending, EngineString* error)
{
    for (const RuntimeType* required : GetRequiredClasses(type))
    {
        // The pending test ends cycles. If A needs B and B needs A, A is already pending when B is
        // examined, so B does not ask for A again and the add list becomes B, A.
        if (GameObject::QueryComponentByType(gameObject, required) != nullptr ||
            PendingRequestLiesIn(pending, required))
            continue;
        // The abstract test has to come first: CanAddComponent refuses abstract types too, but its
        // message does not list the classes to choose from.
        if (RefuseAbstractRequirement(gameObject, required, error) ||
            !CanAddComponent(gameObject, required, nullptr, addList, pending, error))
            return false;
    }
    return true;
}

// The limit belongs to the class that forbids repetition, which may be a parent of the requested
// one. Comparing existing scripts with that class makes siblings below it exclude each other as
// well.
bool CheckDisallowMultiple(GameObject& gameObject, ScriptingClassPtr scriptClass, ManagedAttributeManager& attributes,
                           EngineString* error)
{
    ScriptingClassPtr single = attributes.GetParentTypeDisallowingMultipleInclusion(scriptClass);
    if (single == nullptr)
        return true;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Vorun::Component& existing = gameObject.GetComponentAtIndex(i);
        if (!existing.Is(MonoBehaviour::GetClassType()))
            continue;
        ScriptingClassPtr existingClass = static_cast<const MonoBehaviour&>(existing).GetClass();
        if (!IsClassOrDerived(existingClass, single))
            continue;
        const char* scriptName = ScriptingClassGetName(scriptClass);
        const char* existingName = ScriptingClassGetName(existingClass);
        // When the existing script is of a derived class, its name alone would not explain the
        // refusal, so the second form also names the class that sets the limit.
        if (existingClass == single)
            SetError(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                         scriptName, gameObject.GetName(), existingName));
        else
            SetError(error,
                     FormatString("Can't add '%s' to %s because a '%s' is already added to the game "
                                  "object!\nA GameObject can only contain one '%s' component.",
                                  scriptName, gameObject.GetName(), existingName, ScriptingClassGetName(single)));
        return false;
    }
    return true;
}

// Compares managed classes, so one test covers scripts and native components. Pending requests
// count as present, which keeps two scripts that require each other from recursing without end.
bool IsRequiredScriptClassPresent(GameObject& gameObject, const ComponentRequestList& pending,
                                  ScriptingClassPtr required)
{
    for (const ComponentRequest& request : pending)
    {
        if (IsClassOrDerived(ManagedClassOf(request), required))
            return true;
    }
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (IsClassOrDerived(ManagedClassOf(gameObject.GetComponentAtIndex(i)), required))
            return true;
    }
    return false;
}

bool IsEngineNamespace(const char* nameSpace)
{
    return StrICmp(nameSpace, kEngineNamespace) == 0 || BeginsWith(nameSpace, kEngineNamespacePrefix);
}

// Expects a name without namespace. A type that exists but is no component gives null just like an
// unknown name; AddComponentByName looks again to tell the two apart.
const RuntimeType* FindNativeComponentClass(const char* name)
{
    const RuntimeType* type = RuntimeType::FindTypeByName(name);
    return type != nullptr && type->IsDerivedFrom(Vorun::Component::GetClassType()) ? type : nullptr;
}

// Turns the classes required by the script's attributes into requests, in the order the attribute
// query returns them: native if an engine class has a component type of that name, otherwise a
// script.
bool CheckRequiredScriptComponents(GameObject& gameObject, ScriptingClassPtr scriptClass,
                                   ManagedAttributeManager& attributes, ComponentRequestList& addList,
                                   ComponentRequestList& pending, EngineString* error)
{
    ScriptingArrayPtr requiredTypes = attributes.GetRequiredComponents(scriptClass);
    const uint32_t count = ScriptingArrayLength(requiredTypes);
    for (uint32_t i = 0; i < count; ++i)
    {
        ScriptingClassPtr required = ScriptingClassFromSystemType(GetScriptingArrayObjectElement(requiredTypes, i));
        // An entry that yields no class is ignored, as is one already met. The second skip matters
        // for abstract classes: with a BoxCollider present, a required Collider does not get as
        // far as the abstract refusal below.
        if (required == nullptr || IsRequiredScriptClassPresent(gameObject, pending, required))
            continue;
        ComponentRequest request{nullptr, nullptr};
        // The namespace condition keeps a game class that shares its name with a native component
        // from being taken for the native one.
        if (IsEngineNamespace(ScriptingClassGetNamespace(required)))
            request.type = FindNativeComponentClass(ScriptingClassGetName(required));
        if (request.type == nullptr)
        {
            // Reached by game classes and by engine-namespace classes without a native component
            // type. With no script asset the requirement is dropped silently and the requiring
            // script can still be added.
            if (FindScriptForClass(required) == nullptr)
                continue;
            request = {MonoBehaviour::GetClassType(), required};
        }
        if (RefuseAbstractRequirement(gameObject, request.type, error) ||
            !CanAddComponent(gameObject, request.type, request.scriptClass, addList, pending, error))
            return false;
    }
    return true;
}

bool CheckScriptRequest(GameObject& gameObject, ScriptingClassPtr scriptClass, ComponentRequestList& addList,
                        ComponentRequestList& pending, EngineString* error)
{
    // Happens when MonoBehaviour is requested without a class, for instance through AddComponent
    // with a null script class.
    if (scriptClass == nullptr)
    {
        SetError(error, EngineString("Can't add script behaviour because the script couldn't be found."));
        return false;
    }
    // The kind and editor rules are read from the asset, so a class without one goes straight to
    // the attribute rules.
    if (const MonoScript* script = FindScriptForClass(scriptClass))
    {
        EngineString message =
            GetAddScriptBehaviourMessage(script->GetScriptKind(), script->IsEditorScript(), script->GetName());
        if (!message.empty())
        {
            SetError(error, message);
            return false;
        }
    }
    ManagedAttributeManager* attributes = GetManagedAttributeManager();
    // Without the attribute manager neither the single-instance limit nor the required classes can
    // be read, so the request passes with neither applied.
    if (attributes == nullptr)
        return true;
    // The single-instance test runs first, so a refused duplicate does not queue its requirements.
    return CheckDisallowMultiple(gameObject, scriptClass, *attributes, error) &&
           CheckRequiredScriptComponents(gameObject, scriptClass, *attributes, addList, pending, error);
}

// Used where several creations may report: a first message and a second end up on two lines. Empty
// messages add no blank line, so it can be called after a successful creation too.
void AppendError(EngineString* error, const EngineString& message)
{
    if (error == nullptr || message.empty())
        return;
    if (!error->empty())
        error->append("\n");
    error->append(message);
}

} // namespace

// The first failing check decides the message. After a failure both lists may hold entries from
// branches that had succeeded, so a caller must not create from them; AddComponent discards them.
bool CanAddComponent(GameObject& gameObject, const RuntimeType* type, ScriptingClassPtr scriptClass,
                     ComponentRequestList& addList, ComponentRequestList& pendingList, EngineString* error)
{
    if ((gameObject.GetActivationState() & kGameObjectBeingDestroyed) != 0)
    {
        SetError(error, EngineString("Can't add component to object that is being destroyed."));
        return false;
    }
    // Sets the precondition for the rest: from here on, and for whatever this method pushes to the
    // lists, the type is non-null and a component class.
    if (type == nullptr || !type->IsDerivedFrom(Vorun::Component::GetClassType()))
    {
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.",
                                     type != nullptr ? ClassName(type) : ""));
        return false;
    }
    if (!CheckExistingAndPendingConflicts(gameObject, type, pendingList, error))
        return false;
    // This limit works on native types. Scripts share the MonoBehaviour type, so their limit is
    // decided by class in CheckDisallowMultiple.
    if (GameObject::QueryComponentByType(gameObject, type) != nullptr && !IsMultipleAllowed(type))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already added to the "
                                     "game object!",
                                     ClassName(type), gameObject.GetName()));
        return false;
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagNotEditable) != 0)
    {
        SetError(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab and "
                                     "can only be modified through an AssetPostprocessor.",
                                     ClassName(type), gameObject.GetName()));
        return false;
    }
    // Stops abstract types that were asked for directly; abstract requirements are caught earlier
    // by RefuseAbstractRequirement.
    if (type->isAbstract)
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type "
                                     "that is derived from '%s' instead.",
                                     ClassName(type), ClassName(type)));
        return false;
    }
    // Must precede the requirement checks, which consult this list. Entries stay for the rest of
    // the run, so a component needed by two branches is queued by the first and found here by the
    // second.
    pendingList.push_back({type, scriptClass});
    if (!CheckNativeRequirements(gameObject, type, addList, pendingList, error))
        return false;
    if (IsScriptType(type) && !CheckScriptRequest(gameObject, scriptClass, addList, pendingList, error))
        return false;
    // Pushed after the requirements have pushed theirs: if A needs B and B needs C, the list reads
    // C, B, A.
    addList.push_back({type, scriptClass});
    return true;
}

Vorun::Component* AddComponent(GameObject& gameObject, const RuntimeType* type, ScriptingClassPtr scriptClass,
                               EngineString* error)
{
    // Both lists live for one call, so a refusal leaves nothing to undo on the game object.
    ComponentRequestList addList(kMemTempAlloc);
    ComponentRequestList pendingList(kMemTempAlloc);
    if (!CanAddComponent(gameObject, type, scriptClass, addList, pendingList, error))
        return nullptr;
    Vorun::Component* last = nullptr;
    for (const ComponentRequest& request : addList)
    {
        EngineString creationError;
        // The requested component is the final entry, so the result of the last pass is the one to
        // return. An earlier creation that fails leaves its text in the error and does not stop
        // the loop.
        last = AddComponentWithScriptClass(gameObject, request.type, request.scriptClass, &creationError);
        AppendError(error, creationError);
    }
    return last;
}

// The order of the tests ranks the rules: -3 with the editor flag gives the file-name message,
// while -5 with the flag gives the editor message and without it the interface message.
EngineString GetAddScriptBehaviourMessage(int32_t checkResult, bool editorScript, const char* scriptName)
{
    if (checkResult == kScriptKindClassDoesNotExist)
        return FormatString("Can't add script behaviour %s. The scripts file name does not match the name of the class "
                            "defined in the script!",
                            scriptName);
    if (editorScript)
        return FormatString("Can't add script behaviour %s because it is an editor script. To attach a script it needs "
                            "to be outside the 'Editor' folder.",
                            scriptName);
    switch (checkResult)
    {
    // The empty string is the signal for a usable script, and CheckScriptRequest tests for it.
    case kScriptKindBehaviour: return EngineString();
    case kScriptKindInterface:
        return FormatString("Can't add script behaviour %s. The script can't be an interface!", scriptName);
    case kScriptKindAbstract:
        return FormatString("Can't add script behaviour %s. The script class can't be abstract!", scriptName);
    case kScriptKindNotYetClassified:
        return FormatString("Script %s has not finished compilation yet. Please wait until compilation of the "
                            "script has finished and try again.",
                            scriptName);
    case kScriptKindGeneric:
        return FormatString("Can't add script behaviour %s. Generic MonoBehaviours are not supported!", scriptName);
    // Takes every remaining value, for example 1, -2 or -7.
    default:
        return FormatString("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!",
                            scriptName);
    }
}

// For a native request the script class is null, and then so is the asset passed on.
Vorun::Component* AddComponentWithScriptClass(GameObject& gameObject, const RuntimeType* type,
                                              ScriptingClassPtr scriptClass, EngineString* error)
{
    return AddComponentInternal(gameObject, type, scriptClass, FindScriptForClass(scriptClass), error);
}

// Creates without repeating the checks of CanAddComponent. The type must be a component class,
// because the produced object is cast to Component without a test.
Vorun::Component* AddComponentInternal(GameObject& gameObject, const RuntimeType* type, ScriptingClassPtr scriptClass,
                                       MonoScript* script, EngineString* error)
{
    // The exact type is compared, so a type derived from Transform gets past this point and may
    // replace the present transform below.
    if (type == Transform::GetClassType() && GameObject::QueryComponentExactType(gameObject, type) != nullptr)
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.", ClassName(type)));
        return nullptr;
    }
    Object* made = Object::Produce(type, type, 0, gameObject.GetMemoryLabel(), kCreateObjectDefault);
    if (made == nullptr)
    {
        SetError(error, FormatString("Failure to create component of type '%s' (0x%08X)", ClassName(type),
                                     static_cast<uint32_t>(type->persistentTypeID)));
        return nullptr;
    }
    made->Reset();
    Vorun::Component& component = *static_cast<Vorun::Component*>(made);
    // Taken before a script is attached, because afterwards the component may be gone and its id
    // could not be read from it.
    const InstanceID id = component.GetInstanceID();
    if (component.Is(Transform::GetClassType()))
    {
        // Read before placement, which changes what the object would answer.
        const bool replaces = gameObject.QueryTransform() != nullptr;
        if (!PlaceComponent(gameObject, component))
        {
            // An object that was not placed has no game object to own it, so it is destroyed here.
            // No text is set, so the caller sees null with an empty error.
            DestroySingleObject(made);
            return nullptr;
        }
        // A transform that takes over gets this callback in place of the second reset that a first
        // transform receives.
        if (replaces)
            static_cast<Transform&>(component).OnReplacedTransform();
        else
        {
            component.Reset();
            component.ContextualReset();
        }
    }
    else
    {
        PlaceComponent(gameObject, component);
        if (component.Is(MonoBehaviour::GetClassType()))
        {
            MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
            // With an asset the behaviour is bound by the asset's instance id and the class
            // parameter is not used; the class serves when no asset was found.
            if (script != nullptr)
                behaviour.AssignScript(script->GetInstanceID());
            else
                behaviour.AssignScriptClass(scriptClass);
            // The component may have been destroyed while the script was attached. Comparing the
            // registered pointer with the address finds that out without touching the object.
            if (LookUpRegistered(id) != &component)
                return nullptr;
        }
        // Follows the script assignment, so a behaviour already has its class when it is reset.
        component.Reset();
        component.ContextualReset();
    }
    // Comes last, so whoever is notified finds the component placed and, for a behaviour, with its
    // script attached.
    NotifyComponentAdded(gameObject, component);
    return &component;
}

Vorun::Component* AddComponentByName(GameObject& gameObject, const char* name, EngineString* error)
{
    // VorunEngine.MeshRenderer becomes MeshRenderer. The shortened name is used from here on, in
    // the script search and in the error texts too.
    if (BeginsWith(name, kEngineNamespacePrefix))
        name += std::strlen(kEngineNamespacePrefix);
    // Native classes are tried first, so they win over a script of the same name.
    if (const RuntimeType* type = FindNativeComponentClass(name))
        return AddComponent(gameObject, type, nullptr, error);
    const dynamic_array<InstanceID>* scripts = GetScripts();
    if (MonoScript* script = scripts != nullptr ? FindMonoScriptByName(*scripts, name) : nullptr)
        return AddComponent(gameObject, MonoBehaviour::GetClassType(), script->GetClass(), error);
    // Both searches have failed. Looking the type up again without the component condition
    // separates a known type that is no component from an unknown name.
    if (RuntimeType::FindTypeByName(name) != nullptr)
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", name));
    else
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", name));
    return nullptr;
}

// Reads through the argument list, so afterwards the caller may do no more with it than va_end.
// With a null first name nothing is read from it.
void AddComponentsByNamesV(GameObject& gameObject, const char* firstName, va_list names)
{
    for (const char* name = firstName; name != nullptr; name = va_arg(names, const char*))
    {
        // A fresh string per name keeps one failure's text out of the next. A failure that sets no
        // text, such as a transform that could not be placed, is not logged.
        EngineString error;
        if (AddComponentByName(gameObject, name, &error) == nullptr && !error.empty())
            ErrorStringObject(error.c_str(), gameObject.GetInstanceID());
    }
}

// The closing null is required: the loop has no other sign of the end and would read past the
// arguments.
void AddComponentsByNames(GameObject& gameObject, const char* firstName, ...)
{
    va_list names;
    va_start(names, firstName);
    AddComponentsByNamesV(gameObject, firstName, names);
    va_end(names);
}

namespace
{
// Shared body of the two variadic creators; variadic arguments can be handed on to another
// function only as a va_list.
GameObject& MakeGameObject(const EngineString& name, bool activate, int32_t hideFlags, const char* firstComponent,
                           va_list names)
{
    Object* made = Object::Produce(GameObject::GetClassType(), GameObject::GetClassType(), 0, kMemBaseObject,
                                   kCreateObjectDefault);
    GameObject& gameObject = *static_cast<GameObject*>(made);
    gameObject.SetHideFlags(hideFlags);
    gameObject.Reset();
    gameObject.SetName(name.c_str());
    gameObject.OnCreatedOrLoaded(kAddedComponentToGameObject);
    // Runs before the components are added, so with activate set they are put on an object that is
    // already active.
    if (activate)
        gameObject.Activate();
    AddComponentsByNamesV(gameObject, firstComponent, names);
    return gameObject;
}
} // namespace

GameObject& CreateGameObject(const EngineString& name, const char* firstComponent, ...)
{
    va_list names;
    va_start(names, firstComponent);
    GameObject& gameObject = MakeGameObject(name, true, 0, firstComponent, names);
    // The list has to be closed in the function that opened it, hence after the creation and
    // before the return.
    va_end(names);
    return gameObject;
}

GameObject& CreateGameObjectWithHideFlags(const EngineString& name, bool activate, int32_t hideFlags,
                                          const char* firstComponent, ...)
{
    va_list names;
    va_start(names, firstComponent);
    GameObject& gameObject = MakeGameObject(name, activate, hideFlags, firstComponent, names);
    va_end(names);
    return gameObject;
}

// Sorts the managed type into script or native and logs failures itself, since its caller passes
// no error string.
ScriptingObjectPtr AddComponentFromScript(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    // Kept by value, because the game object may no longer exist when the error is logged.
    const InstanceID id = gameObject.GetInstanceID();
    ScriptingClassPtr klass = systemType != nullptr ? ScriptingClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        PostLogMessage("AddComponent asking for invalid type", kLogModeWarning, id);
        return nullptr;
    }
    const ScriptingClassPtr monoBehaviour = GetCoreScriptingClasses()->MonoBehaviour;
    // The class is non-null here, so a missing MonoBehaviour core class cannot match by accident.
    if (klass == monoBehaviour)
    {
        ErrorString(
            "AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and "
            "add it instead.");
        return nullptr;
    }
    EngineString error;
    Vorun::Component* component;
    if (monoBehaviour != nullptr && ScriptingClassDerivesFrom(klass, monoBehaviour))
        component = AddComponent(gameObject, MonoBehaviour::GetClassType(), klass, &error);
    else
    {
        // The namespace is not consulted on this path. The lookup may also return a type that is
        // no component; CanAddComponent refuses it with its own message.
        const char* name = ScriptingClassGetName(klass);
        const RuntimeType* type = RuntimeType::FindTypeByName(name);
        if (type == nullptr)
        {
            WarningString(
                FormatString("AddComponent asking for \"%s\" which is not a Vorun engine type.", name).c_str());
            return nullptr;
        }
        component = AddComponent(gameObject, type, nullptr, &error);
    }
    if (component == nullptr && !error.empty())
    {
        // The object the component was for may have gone while the components were made.
        const bool alive = Object::IDToPointerThreadSafe(id, kIDToPointerLocked) != nullptr;
        // If the object has gone, the message is posted with no object rather than with an id that
        // leads nowhere.
        PostLogMessage(error.c_str(), kLogModeLog, alive ? id : kInstanceIDNone);
    }
    return component != nullptr ? ScriptingWrapperForObject(component) : nullptr;
}

// A null name is replaced, while an empty one is kept. The Transform takes the same name lookup
// and checks as other components.
GameObject& CreateGameObjectWithName(const char* name)
{
    return CreateGameObject(EngineString(name != nullptr ? name : "New Game Object"), "Transform", nullptr);
}
