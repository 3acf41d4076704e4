#pragma once
// The process-wide registry of loaded bundles and the scenes they hold, searched by the
// asset-bundle interface. Created at start-up and destroyed at shutdown. Queries hold the
// reader lock (GetLock) while they use the tables; additions take the writer lock themselves.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Files/ReadWriteLock.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/StringHashPolicy.h"

#include <cstdint>
#include <vector>

class AssetBundle;

// Objects that a bundle being loaded holds, while its status query answers true.
class AssetBundleLoadingEntry
{
  public:
    explicit AssetBundleLoadingEntry(MemLabelId label) : assetIDs(label), dependencyIDs(label) {}
    virtual ~AssetBundleLoadingEntry() = default;
    virtual bool HoldsObjects() const = 0;

    dynamic_array<InstanceID> assetIDs;
    dynamic_array<InstanceID> dependencyIDs;
};

class AssetBundleManager
{
  public:
    struct NamedBundle
    {
        // Owned by the bundle (its m_AssetBundleName).
        const char* name;
        AssetBundle* bundle;
    };
    using LoadingTable = EngineHashMap<uint32_t, AssetBundleLoadingEntry*>;
    using SceneTable = EngineHashMap<EngineString, AssetBundle*, core::StringHashPolicy>;

    AssetBundleManager();

    // For a bundle loader. Names stay sorted by byte comparison; an existing key keeps its entry.
    void AddBundle(const char* name, AssetBundle* bundle);
    void AddScene(const EngineString& scenePath, const EngineString& sceneName, AssetBundle* bundle);
    void AddLoadingEntry(uint32_t key, AssetBundleLoadingEntry* entry);

    ReadWriteLock& GetLock() { return m_Lock; }
    // Under the reader lock; null when absent.
    AssetBundle* FindBundleByName(const char* name) const;
    AssetBundle* FindSceneByPath(const EngineString& scenePath) const;
    AssetBundle* FindSceneByName(const EngineString& sceneName) const;
    const LoadingTable& GetLoadingTable() const { return m_LoadingTable; }

  private:
    std::vector<NamedBundle> m_BundlesByName;
    LoadingTable m_LoadingTable;
    SceneTable m_ScenesByPath;
    SceneTable m_ScenesByName;
    ReadWriteLock m_Lock;
};

// Null before start-up and after shutdown.
AssetBundleManager* GetAssetBundleManagerPtr();
