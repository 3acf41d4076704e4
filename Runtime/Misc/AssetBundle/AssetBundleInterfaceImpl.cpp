/*
 * Connects callers to the loaded bundles: it finds the files of a scene, expands object ids to all
 * they need preloaded, and lists the objects held by running loads. Bundles are found through the
 * bundle manager, whose reader lock is held during each search. Without a manager, scene queries
 * fail and the list of held objects stays as it was, while preload expansion still removes
 * duplicates and sorts.
 */
#include "Runtime/Misc/AssetBundle/AssetBundleInterfaceImpl.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Misc/AssetBundle/AssetBundle.h"
#include "Runtime/Misc/AssetBundle/AssetBundleManager.h"
#include "Runtime/Misc/AssetBundle/SortObjectIDsForLoading.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
bool HasSeparator(const EngineString& text) { return std::memchr(text.c_str(), '/', text.size()) != nullptr; }

EngineString BareName(const EngineString& path) { return PathWithoutExtension(PathLastComponent(path)); }

// "Assets/" at the start (case and slash direction ignored) and ".vorun" at the end (case ignored).
bool IsFullScenePath(const EngineString& name)
{
    static constexpr char kPrefix[] = "assets/";
    const size_t prefixLength = sizeof(kPrefix) - 1;
    // A shorter name would make the loop below read past its end.
    if (name.size() < prefixLength)
        return false;
    for (size_t i = 0; i < prefixLength; ++i)
    {
        const char c = name.c_str()[i] == '\\' ? '/' : ToLowerAscii(name.c_str()[i]);
        if (c != kPrefix[i])
            return false;
    }
    return EndsWithCaseInsensitive(name.c_str(), name.size(), ".vorun", 6);
}

// Under the manager's reader lock. The scene path is set only when the bundle is found.
AssetBundle* FindSceneBundle(const AssetBundleManager& manager, const EngineString& scene, EngineString& scenePath)
{
    if (!HasSeparator(scene))
    {
        AssetBundle* bundle = manager.FindSceneByName(scene);
        if (bundle == nullptr)
            return nullptr;
        for (const auto& entry : bundle->m_Container)
        {
            // Compares without folder, extension or case, so "level1" matches
            // "Assets/Maps/Level1.vorun". The first match in key order wins.
            if (StrICmp(BareName(entry.first).c_str(), scene.c_str()) == 0)
            {
                scenePath = entry.first;
                break;
            }
        }
        return bundle;
    }
    // A full path is used as given; other text with a slash is converted to a path first.
    const EngineString path = IsFullScenePath(scene) ? scene : ConvertSceneNameToPath(scene.c_str());
    AssetBundle* bundle = manager.FindSceneByPath(path);
    if (bundle != nullptr)
        scenePath = path;
    return bundle;
}

// An id still to be expanded, with the places to look for it: the bundle that led to it, if there
// is one, then the bundles named in dependencies.
struct PreloadWork
{
    InstanceID id;
    AssetBundle* bundle;
    const std::vector<ConstantString>* dependencies;
};

// Object creation is locked around the lookup. The pointer is only compared with null and does not
// leave the function.
bool IsLiveObject(InstanceID id)
{
    LockObjectCreation();
    const bool live = LookUpRegistered(id) != nullptr;
    UnlockObjectCreation();
    return live;
}

// The ids not yet seen go into the set; those of no live object also onto the work stack.
void SeeIDs(const InstanceID* ids, size_t count, AssetBundle* bundle, const std::vector<ConstantString>* dependencies,
            std::set<InstanceID>& seen, dynamic_array<PreloadWork>& stack)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Skipping ids already seen is what ends the walk when preload slices refer to each other
        // in a circle.
        if (!seen.insert(ids[i]).second)
            continue;
        if (!IsLiveObject(ids[i]))
            stack.push_back({ids[i], bundle, dependencies});
    }
}

// The bundle whose container lists the id, with its preload slice in `slice`.
AssetBundle* FindBundleListing(const AssetBundleManager& manager, const PreloadWork& work,
                               dynamic_array<InstanceID>& slice)
{
    // The bundle that led to the id comes first, then its dependencies in their listed order; the
    // first one that lists the id wins. Names without a loaded bundle are passed over.
    if (work.bundle != nullptr && work.bundle->CollectPreloadForInstanceID(work.id, slice))
        return work.bundle;
    for (const ConstantString& name : *work.dependencies)
    {
        AssetBundle* bundle = manager.FindBundleByName(name.c_str());
        if (bundle != nullptr && bundle->CollectPreloadForInstanceID(work.id, slice))
            return bundle;
    }
    return nullptr;
}
} // namespace

bool AssetBundleInterfaceImpl::GetSceneFiles(const EngineString& scene, EngineString& scenePath,
                                             EngineString& sceneFile, EngineString& sharedAssetsFile)
{
    AssetBundleManager* manager = GetAssetBundleManagerPtr();
    if (manager == nullptr)
        return false;
    EngineString base;
    {
        ReadWriteLock::AutoReadLock lock(manager->GetLock());
        AssetBundle* bundle = FindSceneBundle(*manager, scene, scenePath);
        ArchiveStorageReader* archive = bundle != nullptr ? bundle->GetSourceArchive() : nullptr;
        // The scene path may already be written when this returns false, so callers must go by the
        // return value.
        if (archive == nullptr || !archive->IsDirectoryComplete() || archive->GetNodes().empty())
            return false;
        const EngineString& prefix = archive->GetMountPrefix();
        base = JoinPath(EngineString(GetArchivePrefix()), prefix);
        EngineString hash;
        if (bundle->GetSceneHash(scenePath, hash))
        {
            sceneFile = hash;
            // Drops the last character of the mount prefix, so "abc/" gives "abc". The empty check
            // keeps size() - 1 from wrapping around.
            sharedAssetsFile = prefix.empty() ? EngineString() : EngineString(prefix.c_str(), prefix.size() - 1);
        }
        else
        {
            // Without a stored hash both files take their name from the scene:
            // "Assets/Maps/Level1.vorun" gives "BuildPlayer-Level1".
            sceneFile = EngineString("BuildPlayer-");
            const EngineString bareName = BareName(scene);
            sceneFile.append(bareName.c_str(), bareName.size());
            sharedAssetsFile = sceneFile;
        }
    }
    sceneFile = JoinPath(base, sceneFile);
    sharedAssetsFile = AppendPathExtension(JoinPath(base, sharedAssetsFile), EngineString("sharedAssets"));
    return true;
}

// Replaces ids with themselves plus everything their preload slices reach. If A's slice is {A, B},
// A is already seen, B is added, and B is expanded in turn unless it is live. Live objects stay in
// the result but are not expanded.
void AssetBundleInterfaceImpl::CollectPreloadDependencies(const std::vector<ConstantString>& dependencies,
                                                          dynamic_array<InstanceID>& ids, bool scriptsOnly)
{
    if (ids.empty())
        return;
    std::set<InstanceID> seen;
    dynamic_array<PreloadWork> stack(kMemDynamicArray);
    // The starting ids come from no bundle, so they are searched for only in the named
    // dependencies.
    SeeIDs(ids.data(), ids.size(), nullptr, &dependencies, seen, stack);
    if (AssetBundleManager* manager = GetAssetBundleManagerPtr())
    {
        dynamic_array<InstanceID> slice(kMemDynamicArray);
        while (!stack.empty())
        {
            const PreloadWork work = stack.back();
            stack.pop_back();
            AssetBundle* bundle = nullptr;
            {
                ReadWriteLock::AutoReadLock lock(manager->GetLock());
                bundle = FindBundleListing(*manager, work, slice);
            }
            // New ids are searched for in this bundle and its own dependencies, no longer in the
            // caller's list.
            if (bundle != nullptr)
                SeeIDs(slice.data(), slice.size(), bundle, &bundle->m_Dependencies, seen, stack);
            // The lookup appends to the slice, so leftovers would be credited to the next id.
            slice.clear();
        }
    }
    // The set holds each id once and in ascending order, which gives the sort the same input
    // whatever order the walk took.
    ids.clear();
    for (InstanceID id : seen)
        ids.push_back(id);
    SortObjectIDsForLoading(ids, scriptsOnly);
}

// Appends to out and keeps what is there. An id held by several loads is added once, but it is not
// checked against earlier contents of out.
void AssetBundleInterfaceImpl::CollectLoadedBundleObjects(dynamic_array<InstanceID>& out)
{
    AssetBundleManager* manager = GetAssetBundleManagerPtr();
    if (manager == nullptr)
        return;
    ReadWriteLock::AutoReadLock lock(manager->GetLock());
    if (manager->GetLoadingTable().empty())
        return;
    std::set<InstanceID> held;
    for (const auto& bucket : manager->GetLoadingTable())
    {
        const AssetBundleLoadingEntry& entry = *bucket.value;
        if (!entry.HoldsObjects())
            continue;
        held.insert(entry.assetIDs.begin(), entry.assetIDs.end());
        held.insert(entry.dependencyIDs.begin(), entry.dependencyIDs.end());
    }
    for (InstanceID id : held)
        out.push_back(id);
}

bool AssetBundleInterfaceImpl::IsAssetBundleType(const RuntimeType* type)
{
    // Matches the exact type only, while CollectPreloadForPath also accepts derived types.
    return type == AssetBundle::GetClassType();
}

bool AssetBundleInterfaceImpl::CollectPreloadForPath(Object* object, const EngineString& path,
                                                     dynamic_array<InstanceID>& out)
{
    if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(AssetBundle::GetClassType()))
        return false;
    const AssetBundle& bundle = static_cast<const AssetBundle&>(*object);
    const AssetBundle::AssetRange range = bundle.GetPathRange(path.c_str());
    for (auto it = range.first; it != range.second; ++it)
        bundle.AppendPreloadSlice(it->second, out);
    // Tells whether the path matched, so it is true even when the matching entries have empty
    // slices.
    return range.first != range.second;
}

AssetBundleInterfaceImpl& GetAssetBundleInterfaceImpl()
{
    // Created on the first call; C++ makes this initialisation happen once even when threads race
    // to it.
    static AssetBundleInterfaceImpl s_Interface;
    return s_Interface;
}
