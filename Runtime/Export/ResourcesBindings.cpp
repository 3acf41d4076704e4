// The native side of the managed VorunEngine.Resources: assets listed by the resource manager,
// loaded by path. Paths are written with '/' (a '\' reads as '/') and compared without ASCII
// case. Main thread.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/AsyncOperationBindings.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Misc/PreloadManager/LoadResourceOperation.h"
#include "Runtime/Misc/PreloadManager/ResourceManager.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
EngineString WithForwardSlashes(const EngineString& path)
{
    EngineString copy(path);
    for (size_t i = 0; i < copy.size(); ++i)
        if (copy[i] == '\\')
            copy[i] = '/';
    return copy;
}

// Raises for a null type, so the callers can use the result without checking the type again. Load
// and LoadAll call it before they look for the resource manager, so a null type is reported even
// when there is no manager.
ScriptingClassPtr ClassOfTypeOrRaise(ScriptingObjectPtr type)
{
    if (type == nullptr)
        RaiseNullException("(null)");
    return ScriptingClassFromSystemType(type);
}

// The wrapper of the listed object when its class is the asked one or derives from it, else of
// a game object's first component of that type; null when neither. Dependencies load first.
ScriptingObjectPtr MatchingWrapper(InstanceID id, ScriptingObjectPtr type, ScriptingClassPtr klass)
{
    // An entry whose object can't be resolved is passed over before any dependency is loaded for
    // it.
    if (ResolvePPtr(id) == nullptr)
        return nullptr;
    if (ResourceManager* manager = GetResourceManager())
        manager->PreloadDependencies(id);
    // Looked up again, because preloading may load objects and the pointer from before it
    // shouldn't be relied on.
    Object* object = ResolvePPtr(id);
    if (object == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(object);
    if (wrapper != nullptr && klass != nullptr && ScriptingClassDerivesFrom(ScriptingObjectGetClass(wrapper), klass))
        return wrapper;
    // Only a game object can offer a component instead of itself. Any other object of the wrong
    // class ends the match here.
    if (!object->Is(GameObject::GetClassType()))
        return nullptr;
    GetComponentsQuery query;
    query.gameObject = static_cast<GameObject*>(object);
    query.systemType = type;
    // One component is enough, and inactive ones count, so a listed game object needn't be active
    // for its components to be found.
    query.single = 1;
    query.includeInactive = 1;
    return QueryComponentsByScriptingType(query);
}

// Independent of the locale. Bytes outside A to Z, including those of multi-byte UTF-8 characters,
// pass through unchanged.
char LowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Gives a length, not a new string, and drops one slash at most: "props/" counts 5, "props//"
// counts 6 and "/" counts 0.
size_t WithoutTrailingSlash(const EngineString& path)
{
    return !path.empty() && path[path.size() - 1] == '/' ? path.size() - 1 : path.size();
}

// Whether the entry lies in the folder (or is the folder itself).
bool EntryInFolder(const EngineString& entry, const EngineString& folder)
{
    const size_t folderLength = WithoutTrailingSlash(folder);
    const size_t entryLength = WithoutTrailingSlash(entry);
    // An empty folder, or "/" alone, stands for the root and takes in every entry.
    if (folderLength == 0)
        return true;
    // Also keeps the loop below within the entry's characters.
    if (entryLength < folderLength)
        return false;
    for (size_t i = 0; i < folderLength; ++i)
        if (entry[i] != '/' && LowerASCII(entry[i]) != LowerASCII(folder[i]))
            return false;
    // The match has to end at a folder boundary. Folder "props" accepts "props/crate", where index
    // 5 is '/', but "prop" rejects it, since index 4 is 's'. The lengths are compared first, so
    // that index is read only when the entry is longer than the folder. The last test serves a
    // folder that still ends in '/' after trimming, such as "props//".
    return entryLength == folderLength || entry[folderLength] == '/' || folder[folderLength - 1] == '/';
}

ScriptingObjectPtr Load(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = ClassOfTypeOrRaise(type);
    ResourceManager* manager = GetResourceManager();
    if (manager == nullptr)
        return nullptr;
    ScriptingStringArgument text(path);
    const ResourceManager::Range range = manager->FindResourcesByPath(WithForwardSlashes(text.ToUTF8()));
    // Several assets can share a path and differ in type, so the search goes on past entries that
    // don't match and returns the first that does.
    for (auto entry = range.first; entry != range.second; ++entry)
        if (ScriptingObjectPtr wrapper = MatchingWrapper(entry->second, type, klass))
            return wrapper;
    return nullptr;
}

// Walks the whole listing and keeps the entries inside the folder that match the type. No match,
// or no resource manager, gives an empty array and not null. A null path is reported before a null
// type.
ScriptingArrayPtr LoadAll(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    if (path == nullptr)
        RaiseArgumentException("Input path is null.");
    ScriptingClassPtr klass = ClassOfTypeOrRaise(type);
    ScriptingStringArgument text(path);
    const EngineString folder = WithForwardSlashes(text.ToUTF8());
    dynamic_array<ScriptingObjectPtr> found{MemLabelId(kMemTempAlloc)};
    if (ResourceManager* manager = GetResourceManager())
    {
        const ResourceManager::Range range = manager->GetAllResources();
        for (auto entry = range.first; entry != range.second; ++entry)
        {
            // The path test comes first because it is cheap, while MatchingWrapper may load an
            // asset's dependencies.
            if (!EntryInFolder(entry->first, folder))
                continue;
            if (ScriptingObjectPtr wrapper = MatchingWrapper(entry->second, type, klass))
                found.push_back(wrapper);
        }
    }
    // The element class is the base Object whatever type was asked for.
    return CreateScriptingArrayFromObjects(GetCoreScriptingClasses()->Object, found.data(), found.size());
}

ScriptingObjectPtr LoadAsyncInternal(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    ScriptingStringArgument text(path);
    LoadResourceOperation* operation = CreateLoadResourceOperation(WithForwardSlashes(text.ToUTF8()));
    if (operation == nullptr)
        return nullptr;
    ScriptingObjectPtr request = CreateScriptingAsyncOperation(*operation, GetCoreScriptingClasses()->ResourceRequest);
    // A request that was created keeps the operation's reference. Without one nobody would drop
    // it, so it is released here.
    if (request == nullptr)
        operation->Release();
    return request;
}

// The casts discard the function types, so the compiler can't check these signatures against the
// managed declarations. Change both sides together.
const InternalCallDefinition kResourcesCalls[] = {
    {"VorunEngine.Resources::Load", reinterpret_cast<const void*>(&Load)},
    {"VorunEngine.Resources::LoadAsyncInternal", reinterpret_cast<const void*>(&LoadAsyncInternal)},
    {"VorunEngine.Resources::LoadAll", reinterpret_cast<const void*>(&LoadAll)},
    {"VorunEngine.Resources::GetBuiltinResource", reinterpret_cast<const void*>(&GetBuiltinResource)},
};
const InternalCallTable g_ResourcesCalls(0, kResourcesCalls, std::size(kResourcesCalls));
} // namespace
