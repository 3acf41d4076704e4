/*
 * Tears down the scenes being replaced and refreshes engine state once a new one is in. Unloading
 * first gathers the ids of the game objects to go, destroys roots before leftovers, and only then
 * lets the scene manager drop its records and fires afterSceneUnload. The refresh is a fixed
 * sequence in which the hooks, the device and the managers are passed over when null. The hooks
 * live in a file-level variable that the setter overwrites as a whole.
 */
#include "Runtime/SceneManager/PlayerSceneChange.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogMessageOnce.h"

namespace
{
bool IsUnloadedWithScene(const Object& object)
{
    return !object.IsPersistent() && (object.GetHideFlags() & kKeptDuringSceneChangeHideFlag) == 0;
}
} // namespace

bool IsRootOrLooseGameObject(GameObject& gameObject)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    return transform == nullptr || transform->GetParent() == nullptr;
}

void UnloadCurrentScene()
{
    const uint64_t start = GetMachTime();
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), gameObjects, true);
    dynamic_array<InstanceID> unloaded(kMemTempAlloc);
    // Ids are kept instead of pointers because destroying one object can take others of the list
    // along: a stale id looks up as null, a stale pointer would dangle.
    for (Object* object : gameObjects)
        if (IsUnloadedWithScene(*object))
            unloaded.push_back(object->GetInstanceID());
    // Roots first: each takes its hierarchy along; what remains goes one by one.
    for (InstanceID id : unloaded)
    {
        Object* object = LookUpRegistered(id);
        if (object != nullptr && IsRootOrLooseGameObject(*static_cast<GameObject*>(object)))
            DestroyObjectHighLevel(object);
    }
    // With root R and its child C both listed, C went with R and looks up as null here. A child
    // under a kept or persistent parent was no root, so it goes only now.
    for (InstanceID id : unloaded)
        if (Object* object = LookUpRegistered(id))
            DestroyObjectHighLevel(object);
    // Comes after the destruction: roots still linked to a loaded scene, such as kept ones, are
    // unlinked there before the scene's reference is released.
    GetRuntimeSceneManager().RemoveLoadedScenes();
    // What was logged once for the scenes that went may be logged again for the next ones.
    ClearLoggedOnceMessages();
    GlobalCallbacks::Get().afterSceneUnload.Invoke();
    PrintToConsole("UnloadTime: %f ms\n", MachTimeToMilliseconds(GetMachTime() - start));
}

namespace
{
AfterSceneLoadHooks g_AfterSceneLoadHooks;
} // namespace

void SetAfterSceneLoadHooks(const AfterSceneLoadHooks& hooks) { g_AfterSceneLoadHooks = hooks; }

void AfterSceneLoad()
{
    GlobalCallbacks::Get().afterSceneLoad.Invoke();
    if (g_AfterSceneLoadHooks.releaseUnusedTemporaryTextures != nullptr)
        g_AfterSceneLoadHooks.releaseUnusedTemporaryTextures();
    // The device forgets the state it cached for what was unloaded.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->InvalidateState();
    // The loaded renderers are brought up to date as the frame's renderer update does.
    PrepareSceneForRendering();
    if (GameManager* physics = GetManagerFromContext(kPhysicsManager))
        physics->OnCreatedOrLoaded(0);
    if (auto* delayed = static_cast<DelayedCallManager*>(GetManagerFromContext(kDelayedCallManager)))
        delayed->RunDueCalls(kRunAfterSceneLoad);
    if (g_AfterSceneLoadHooks.applyCurrentQualityLevel != nullptr)
        g_AfterSceneLoadHooks.applyCurrentQualityLevel();
}
