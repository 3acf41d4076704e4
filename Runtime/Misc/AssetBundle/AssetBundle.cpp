/*
 * Answers lookups on a bundle's contents: from a path to container entries, from an object id to
 * its preload slice, and from a scene path to its stored name. BuildLookups derives the name and
 * id maps from the container, so those queries follow a changed container only after it has run
 * again.
 */
#include "Runtime/Misc/AssetBundle/AssetBundle.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(AssetBundle, NamedObject, "AssetBundle", AssetBundle::kClassID, kClassFlagsNone)

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PreloadTable(label), m_SceneHashes(kMemHashMap), m_AssetLookup(label)
{
    SetHideFlags(kDefaultHideFlags);
}

AssetBundle::AssetRange AssetBundle::GetPathRange(const char* path) const
{
    EngineString key(path != nullptr ? path : "");
    ConvertBackslashesToSlashes(key);
    if (!m_ExplicitDataLayout)
        std::transform(key.begin(), key.end(), key.begin(), ToLowerAscii);
    AssetRange range = m_Container.equal_range(key);
    // A key with a slash ends here even without a match; only bare names go on to the derived
    // maps, first without the extension, then with it.
    if (range.first != range.second || std::memchr(key.c_str(), '/', key.size()) != nullptr)
        return range;
    range = m_NameLookup.equal_range(key);
    if (range.first != range.second)
        return range;
    return m_FileNameLookup.equal_range(key);
}

bool AssetBundle::CollectPreloadForInstanceID(InstanceID asset, dynamic_array<InstanceID>& out) const
{
    const auto found = m_AssetLookup.find(asset);
    if (found == m_AssetLookup.end())
        return false;
    AppendPreloadSlice(found->value, out);
    return true;
}

void AssetBundle::AppendPreloadSlice(const AssetInfo& info, dynamic_array<InstanceID>& out) const
{
    // In 64 bits: the sum of two stored int32 values may not fit in 32.
    const int64_t tableSize = static_cast<int64_t>(m_PreloadTable.size());
    // For a table of 10, index 8 with size 5 yields entries 8 and 9, and index -2 with size 5
    // yields 0 to 2. A negative size yields nothing.
    const int64_t begin = std::clamp<int64_t>(info.preloadIndex, 0, tableSize);
    const int64_t end =
        std::clamp<int64_t>(static_cast<int64_t>(info.preloadIndex) + info.preloadSize, begin, tableSize);
    for (int64_t i = begin; i < end; ++i)
        out.push_back(m_PreloadTable[static_cast<size_t>(i)]);
}

bool AssetBundle::GetSceneHash(const EngineString& scenePath, EngineString& out) const
{
    const auto found = m_SceneHashes.find(scenePath);
    if (found == m_SceneHashes.end())
        return false;
    out = found->value;
    return true;
}

void AssetBundle::BuildLookups()
{
    m_NameLookup.clear();
    m_FileNameLookup.clear();
    m_AssetLookup.clear();
    for (const auto& [key, info] : m_Container)
    {
        // The key "assets/ui/icon.png" is filed under "icon" and "icon.png", depending on the flag
        // bits.
        const EngineString fileName = PathLastComponent(key);
        if ((m_PathFlags & kPathFlagFileNameWithoutExtension) != 0)
            m_NameLookup.emplace(PathWithoutExtension(fileName), info);
        if ((m_PathFlags & kPathFlagFileName) != 0)
            m_FileNameLookup.emplace(fileName, info);
        m_AssetLookup.insert(info.asset, info);
    }
}
