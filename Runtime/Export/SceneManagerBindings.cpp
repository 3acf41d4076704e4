// The native side of the managed VorunEngine.SceneManagement.SceneManager. Scenes cross as their
// 32-bit handle (0 for none); operations as new VorunEngine.AsyncOperation wrappers. Main thread.
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/Export/AsyncOperationBindings.h"
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/UnloadSceneOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <cstring>
#include <iterator>

namespace
{
// Lets the lookups below pass on a missing scene as a plain value instead of raising.
int32_t HandleOf(const SceneRecord* scene) { return scene != nullptr ? scene->GetHandle() : 0; }

// The wrapper takes the operation's reference; without a wrapper the reference is dropped.
ScriptingObjectPtr WrapOperation(AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = CreateScriptingAsyncOperation(*operation, GetCoreScriptingClasses()->AsyncOperation);
    if (wrapper == nullptr)
        operation->Release();
    return wrapper;
}

// The result goes out through the pointer, which must be valid, as it is written without a check.
void GetActiveScene(int32_t* scene) { *scene = HandleOf(GetRuntimeSceneManager().GetActiveScene()); }

void GetSceneByName(ScriptingStringPtr name, int32_t* scene)
{
    ScriptingStringArgument text(name);
    *scene = HandleOf(GetRuntimeSceneManager().GetSceneByName(text.ToUTF8().c_str()));
}

ScriptingObjectPtr LoadSceneAsyncNameIndexInternal(ScriptingStringPtr name, int32_t buildIndex, bool additive,
                                                   bool mustCompleteNextFrame)
{
    ScriptingStringArgument text(name);
    // Choosing between name and index is left to the manager. If it starts no operation, the
    // managed caller gets null.
    return WrapOperation(GetRuntimeSceneManager().LoadSceneAsyncByNameOrIndex(text.ToUTF8().c_str(), buildIndex,
                                                                              additive, mustCompleteNextFrame));
}

// Finds the scene, then unloads it at once or starts an operation. The outcome is reported through
// success, because the return value is null for an immediate unload whether or not it worked. The
// two exceptions leave before success is written.
ScriptingObjectPtr UnloadSceneNameIndexInternal(ScriptingStringPtr name, int32_t buildIndex, bool immediately,
                                                bool* success)
{
    // Checked before the scene is looked up, so a forbidden immediate unload raises this even when
    // the scene is invalid too. The asynchronous path isn't restricted.
    if (immediately && (GetExecutionRestrictions() & kExecutionRestrictionNoImmediateDestroy) != 0)
        RaiseInvalidOperationException(
            "Scene cannot be unloaded synchronous during physics callbacks, use UnloadSceneAsync(...)");
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    ScriptingStringArgument text(name);
    SceneRecord* scene = nullptr;
    // An index other than -1 decides alone and the name is ignored, with no fallback to it when
    // the index finds nothing. With -1 the text is used: "Level" is looked up as a name, while
    // "Levels/Level" contains a slash and is converted to a path first.
    if (buildIndex != -1)
        scene = manager.GetSceneByBuildIndex(buildIndex);
    else if (std::strchr(text.ToUTF8().c_str(), '/') == nullptr)
        scene = manager.GetSceneByName(text.ToUTF8().c_str());
    else
        scene = manager.GetSceneByPath(ConvertSceneNameToPath(text.ToUTF8().c_str()).c_str());
    // Past this point the scene is not null, so neither unload call has to deal with a missing
    // one.
    if (scene == nullptr)
        RaiseArgumentException("Scene to unload is invalid");
    if (immediately)
    {
        *success = manager.UnloadScene(scene);
        return nullptr;
    }
    *success = false;
    // The manager can decline by returning no operation. That shows as false with a null result
    // and raises nothing.
    UnloadSceneOperation* operation = manager.UnloadSceneAsync(scene);
    if (operation == nullptr)
        return nullptr;
    *success = true;
    // WrapOperation passes the reference to the wrapper, so the operation must not be released
    // here.
    return WrapOperation(operation);
}

// Adjacent string literals are joined, so member must be a literal and not a variable.
#define SCENEMANAGER_CALL(member, function)                                                                            \
    {                                                                                                                  \
        "VorunEngine.SceneManagement.SceneManager::" member, reinterpret_cast<const void*>(&function)                  \
    }
// The names must match the managed declarations exactly, including the INTERNAL_CALL_ prefix of
// the two calls that return a scene through a pointer.
const InternalCallDefinition kSceneManagerCalls[] = {
    SCENEMANAGER_CALL("INTERNAL_CALL_GetActiveScene", GetActiveScene),
    SCENEMANAGER_CALL("INTERNAL_CALL_GetSceneByName", GetSceneByName),
    SCENEMANAGER_CALL("LoadSceneAsyncNameIndexInternal", LoadSceneAsyncNameIndexInternal),
    SCENEMANAGER_CALL("UnloadSceneNameIndexInternal", UnloadSceneNameIndexInternal),
};
#undef SCENEMANAGER_CALL
// The count is taken from the array, so a new entry above needs no change here.
const InternalCallTable g_SceneManagerCalls(0, kSceneManagerCalls, std::size(kSceneManagerCalls));
} // namespace
