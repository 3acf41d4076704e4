/*
 * Bundle names live in a sorted vector and are found by binary search; scenes live in two hash
 * maps filled by the same call, and loading entries in a third map. The tables hold plain pointers
 * and never delete what they point to. The single instance sits in a static slot that a static
 * initializer sets up.
 */
#include "Runtime/Misc/AssetBundle/AssetBundleManager.h"

#include "Runtime/Utilities/StaticObjectSlot.h"

#include <algorithm>
#include <cstring>

namespace
{
// Constant-initialized, so the slot is ready before the setup object below runs during dynamic
// initialization.
constinit StaticObjectSlot<AssetBundleManager> g_AssetBundleManager(kMemManager, 16);

struct AssetBundleManagerSetup
{
    AssetBundleManagerSetup()
    {
        g_AssetBundleManager.Setup("AssetBundle", "AssetBundleManager", StaticObjectSlotBase::kCreateAtStartup, 0);
    }
} g_AssetBundleManagerSetup;

// Orders by string content. Insertion and search must share this order, or the binary search
// misses names.
bool NameBefore(const AssetBundleManager::NamedBundle& entry, const char* name)
{
    return std::strcmp(entry.name, name) < 0;
}

AssetBundle* FindScene(const AssetBundleManager::SceneTable& table, const EngineString& key)
{
    const auto found = table.find(key);
    return found != table.end() ? found->value : nullptr;
}
} // namespace

AssetBundleManager::AssetBundleManager()
    : m_LoadingTable(kMemManager), m_ScenesByPath(kMemManager), m_ScenesByName(kMemManager)
{
}

void AssetBundleManager::AddBundle(const char* name, AssetBundle* bundle)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    // Gives the place that keeps the vector sorted: "b" goes between "a" and "c".
    const auto at = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, &NameBefore);
    if (at == m_BundlesByName.end() || std::strcmp(at->name, name) != 0)
        m_BundlesByName.insert(at, {name, bundle});
}

void AssetBundleManager::AddScene(const EngineString& scenePath, const EngineString& sceneName, AssetBundle* bundle)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    // Scenes of the same name in different folders are separate by path, but share one name key,
    // which stays with the first bundle.
    m_ScenesByPath.insert(scenePath, bundle);
    m_ScenesByName.insert(sceneName, bundle);
}

void AssetBundleManager::AddLoadingEntry(uint32_t key, AssetBundleLoadingEntry* entry)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    m_LoadingTable.insert(key, entry);
}

AssetBundle* AssetBundleManager::FindBundleByName(const char* name) const
{
    const auto at = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, &NameBefore);
    // lower_bound stops at the first name not below the wanted one, which may be a different name,
    // so equality is checked.
    return at != m_BundlesByName.end() && std::strcmp(at->name, name) == 0 ? at->bundle : nullptr;
}

AssetBundle* AssetBundleManager::FindSceneByPath(const EngineString& scenePath) const
{
    return FindScene(m_ScenesByPath, scenePath);
}

AssetBundle* AssetBundleManager::FindSceneByName(const EngineString& sceneName) const
{
    return FindScene(m_ScenesByName, sceneName);
}

AssetBundleManager* GetAssetBundleManagerPtr() { return g_AssetBundleManager.Get(); }
