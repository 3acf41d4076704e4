#include "Runtime/SceneManager/PlayerSceneChange.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
constexpr int32_t kKeptHideFlag = 4;

bool IsUnloadedWithScene(const Object& object)
{
    return !object.IsPersistent() && (object.GetHideFlags() & kKeptHideFlag) == 0;
}

bool IsRootOrLoose(GameObject& gameObject)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    return transform == nullptr || transform->GetParent() == nullptr;
}
} // namespace

void UnloadCurrentScene()
{
    const uint64_t start = GetMachTime();
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), gameObjects, true);
    dynamic_array<InstanceID> unloaded(kMemTempAlloc);
    for (Object* object : gameObjects)
        if (IsUnloadedWithScene(*object))
            unloaded.push_back(object->GetInstanceID());
    // Roots first: each takes its hierarchy along; what remains goes one by one.
    for (InstanceID id : unloaded)
    {
        Object* object = LookUpRegistered(id);
        if (object != nullptr && IsRootOrLoose(*static_cast<GameObject*>(object)))
            DestroyObjectHighLevel(object);
    }
    for (InstanceID id : unloaded)
        if (Object* object = LookUpRegistered(id))
            DestroyObjectHighLevel(object);
    GetRuntimeSceneManager().RemoveLoadedScenes();
    GlobalCallbacks::Get().didUnloadSceneForLevelChange.Invoke();
    PrintToConsole("UnloadTime: %f ms\n", MachTimeToMilliseconds(GetMachTime() - start));
}

void AfterSceneLoad()
{
    if (GameManager* physics = GetManagerFromContext(kPhysicsManager))
        physics->OnCreatedOrLoaded(0);
    if (auto* delayed = static_cast<DelayedCallManager*>(GetManagerFromContext(kDelayedCallManager)))
        delayed->RunDueCalls(kRunAfterSceneLoad);
}
