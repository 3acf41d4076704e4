#pragma once
// The object that describes an asset bundle's contents: which asset path names which object
// (the container), the slice of the shared preload table to load with each asset, the main
// asset, the bundles it depends on and, for scene bundles, the names under which each scene's
// files are stored. The lookup maps are rebuilt at the end of every transfer. Main thread,
// or the loading thread while the object is being read.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Misc/AssetBundle/AssetInfo.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/StringHashPolicy.h"

#include <map>
#include <utility>
#include <vector>

class ArchiveStorageReader;

class AssetBundle : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundle)
  public:
    static constexpr PersistentTypeID kClassID = 142;
    static constexpr int32_t kClassVersion = 3;
    // m_PathFlags bits: look assets up by file name without extension, and with it.
    static constexpr int32_t kPathFlagFileNameWithoutExtension = 1;
    static constexpr int32_t kPathFlagFileName = 2;
    static constexpr int32_t kDefaultPathFlags = 3;
    static constexpr int32_t kDefaultHideFlags = 61;

    // Bytewise key order; equal keys stay in insertion order.
    using AssetMap = std::multimap<EngineString, AssetInfo>;
    using AssetRange = std::pair<AssetMap::const_iterator, AssetMap::const_iterator>;
    using SceneHashMap = EngineHashMap<EngineString, EngineString, core::StringHashPolicy>;

    AssetBundle(MemLabelId label, ObjectCreationMode mode);
    ~AssetBundle() override = default;
    DECLARE_TRANSFER_FIELDS();

    bool IgnoredByUnusedAssetSweep() const override { return true; }

    // Backslashes become slashes and, unless m_ExplicitDataLayout, ASCII capitals are lowered;
    // then the container, and for a bare name (no '/') the by-name and by-file-name maps.
    // Empty when nothing matches.
    AssetRange GetPathRange(const char* path) const;
    // Appends the asset's preload slice; false when the asset is not in the container.
    bool CollectPreloadForInstanceID(InstanceID asset, dynamic_array<InstanceID>& out) const;
    // Appends the part of the entry's slice that lies inside the preload table.
    void AppendPreloadSlice(const AssetInfo& info, dynamic_array<InstanceID>& out) const;
    // Exact and case-sensitive.
    bool GetSceneHash(const EngineString& scenePath, EngineString& out) const;
    void BuildLookups();

    // Null unless a bundle loader set the archive it read the bundle from.
    ArchiveStorageReader* GetSourceArchive() const { return m_SourceArchive; }
    void SetSourceArchive(ArchiveStorageReader* archive) { m_SourceArchive = archive; }

    dynamic_array<InstanceID> m_PreloadTable;
    AssetMap m_Container;
    AssetInfo m_MainAsset;
    uint32_t m_RuntimeCompatibility = 1;
    ConstantString m_AssetBundleName;
    std::vector<ConstantString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;
    bool m_ExplicitDataLayout = false;
    int32_t m_PathFlags = kDefaultPathFlags;
    SceneHashMap m_SceneHashes;

  private:
    AssetMap m_NameLookup;
    AssetMap m_FileNameLookup;
    EngineHashMap<InstanceID, AssetInfo> m_AssetLookup;
    ArchiveStorageReader* m_SourceArchive = nullptr;
};
