/*
 * Gathers searches and broadcasts over game objects, and the conversions between tags or objects
 * and their texts. The searches compare runtime types, and for script components the class of the
 * managed instance as well. What is not found comes back as null or, for a tag name, as a managed
 * exception. The broadcast keeps ids instead of pointers because the code it calls may destroy
 * game objects while it runs.
 */
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;

struct MainCameraSearch
{
    const RuntimeType* cameraType;
    Vorun::Component* found;
};

// Returning true goes on with the next game object and false ends the visit. A tagged game object
// whose camera is missing or disabled therefore does not end the search.
bool VisitForMainCamera(GameObject& gameObject, void* userData)
{
    MainCameraSearch& search = *static_cast<MainCameraSearch*>(userData);
    if (gameObject.GetTag() != kMainCameraTag)
        return true;
    Vorun::Component* camera = GameObject::QueryComponentByType(gameObject, search.cameraType);
    if (camera == nullptr || !camera->GetEnabled())
        return true;
    search.found = camera;
    return false;
}

// A script component without a managed instance has no class to compare and never matches. The
// type check must come first, as the cast after it is unchecked.
bool IsScriptOfClassOrDerived(const Vorun::Component& component, ScriptingClassPtr klass)
{
    if (!component.Is(MonoBehaviour::GetClassType()))
        return false;
    ScriptingObjectPtr instance = static_cast<const MonoBehaviour&>(component).GetInstance();
    if (instance == nullptr)
        return false;
    ScriptingClassPtr instanceClass = ScriptingObjectGetClass(instance);
    return instanceClass == klass || ScriptingClassIsSubclassOf(instanceClass, klass);
}
} // namespace

void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data)
{
    // The list is taken once, so game objects that receivers create during the broadcast are not
    // in it.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindAllObjectIDsOfType(GameObject::GetClassType(), ids, true);
    // By id: a receiver may destroy any game object, and its memory may already be gone.
    for (InstanceID id : ids)
    {
        Object* object = LookUpRegistered(id);
        if (object == nullptr)
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        // The active state is read just before each send, so a change made by an earlier receiver
        // counts.
        if (gameObject.IsActive())
            GameObject::SendMessageAny(gameObject, message, data);
    }
}

Vorun::Component* FindMainCamera()
{
    MainCameraSearch search{RuntimeType::FindTypeByName("Camera"), nullptr};
    if (search.cameraType == nullptr)
        return nullptr;
    GameObject::VisitActiveGameObjects(true, &VisitForMainCamera, &search);
    return search.found;
}

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const RuntimeType* type,
                             dynamic_array<Vorun::Component*>& out)
{
    // The test covers only this game object's own components. The recursion below runs either way,
    // and each child is tested for itself.
    if (includeInactive || gameObject.IsActive())
    {
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Vorun::Component& component = gameObject.GetComponentAtIndex(i);
            if (component.Is(type))
                out.push_back(&component);
        }
    }
    Transform* transform = gameObject.QueryTransform();
    // A game object without a transform ends the recursion here, with its own components already
    // appended.
    for (size_t i = 0; transform != nullptr && i < transform->GetChildCount(); ++i)
    {
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            GetComponentsInChildren(*child, includeInactive, type, out);
    }
}

Vorun::Component* FindComponentOfTypeOrScript(GameObject& gameObject, const RuntimeType* type, const MonoScript* script)
{
    // Only the exact MonoBehaviour type leads to the script search; for any other type `script` is
    // ignored.
    if (type != MonoBehaviour::GetClassType())
        return GameObject::QueryComponentByType(gameObject, type);
    // A missing script and a script without a class both end as null here, since there is nothing
    // to compare instances with.
    ScriptingClassPtr klass = script != nullptr ? script->GetClass() : nullptr;
    if (klass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vorun::Component& component = gameObject.GetComponentAtIndex(i);
        if (IsScriptOfClassOrDerived(component, klass))
            return &component;
    }
    return nullptr;
}

int32_t TagFromString(ScriptingStringPtr name)
{
    // A null name becomes an empty string, so one check covers both cases.
    const EngineString tag = name != nullptr ? ScriptingStringToCore(name) : EngineString();
    if (tag.empty())
        RaiseArgumentException("Tag: tag name is null or empty.");
    const TagManager* tags = GetTagManager();
    // Without a tag manager the index is -1, so the name is reported as not defined. Index 0
    // counts as found.
    const int32_t index = tags != nullptr ? tags->StringToTag(tag.c_str()) : -1;
    if (index < 0)
        RaiseEngineException("Tag: %s is not defined.", tag.c_str());
    return index;
}

EngineString ObjectToString(Object* object)
{
    if (object == nullptr)
        return EngineString("null");
    // A script named "Door" of class Game.Door gives "Door (Game.Door)", while a native Camera
    // named "Main" gives "Main (VorunEngine.Camera)". The temporary class name lives until the end
    // of the full expression, so its c_str() stays valid during the formatting.
    if (object->Is(MonoBehaviour::GetClassType()))
        return FormatString("%s (%s)", object->GetName(),
                            static_cast<MonoBehaviour*>(object)->GetScriptFullClassName().c_str());
    return FormatString("%s (VorunEngine.%s)", object->GetName(), object->GetTypeDescriptor()->className);
}
