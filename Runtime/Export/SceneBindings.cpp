// The native side of the managed VorunEngine.SceneManagement.Scene, keyed by the scene's 32-bit
// handle. Main thread.
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <iterator>

namespace
{
// Null both for an unknown handle and while there is no scene manager, so the calls below answer
// for either case with one check and never raise.
SceneRecord* SceneOf(int32_t handle)
{
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    return manager != nullptr ? manager->GetSceneByHandle(handle) : nullptr;
}

// Null when no scene has the handle.
ScriptingStringPtr GetNameInternal(int32_t handle)
{
    SceneRecord* scene = SceneOf(handle);
    if (scene == nullptr)
        return nullptr;
    // A scene without a name gives an empty managed string, which sets it apart from the null of
    // an unknown handle. The length is passed along, so the text isn't measured again.
    const EngineString& name = scene->GetName();
    return ScriptingStringNewLength(name.c_str(), name.size());
}

bool GetIsLoadedInternal(int32_t handle)
{
    SceneRecord* scene = SceneOf(handle);
    // A scene that exists but is in any other load state counts as not loaded.
    return scene != nullptr && scene->GetLoadState() == SceneRecord::kLoaded;
}

const InternalCallDefinition kSceneCalls[] = {
    {"VorunEngine.SceneManagement.Scene::GetNameInternal", reinterpret_cast<const void*>(&GetNameInternal)},
    {"VorunEngine.SceneManagement.Scene::GetIsLoadedInternal", reinterpret_cast<const void*>(&GetIsLoadedInternal)},
};
const InternalCallTable g_SceneCalls(0, kSceneCalls, std::size(kSceneCalls));
} // namespace
