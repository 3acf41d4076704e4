#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_CLASS(TagManager, GlobalGameManager, "Core", 78, kClassFlagsNone)

namespace
{
const EngineString& EmptyName()
{
    static const EngineString empty;
    return empty;
}
} // namespace

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SortingLayers(MemLabelId(kMemResource))
{
    Reset();
}

void TagManager::Reset()
{
    m_TagsByName.clear();
    m_TagNamesByID.clear();
    m_LayersByName.clear();
    for (EngineString& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();

    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerPosition = 0;

    RegisterDefaultTag(kUntagged, "Untagged");
    RegisterDefaultTag(kRespawnTag, "Respawn");
    RegisterDefaultTag(kFinishTag, "Finish");
    RegisterDefaultTag(kEditorOnlyTag, "EditorOnly");
    RegisterDefaultTag(kMainCameraTag, "MainCamera");
    RegisterDefaultTag(kGameControllerTag, "GameController");
    RegisterDefaultTag(kPlayerTag, "Player");

    RegisterDefaultLayer(0, "Default");
    RegisterDefaultLayer(1, "TransparentFX");
    RegisterDefaultLayer(2, "Ignore Raycast");
    RegisterDefaultLayer(4, "Water");
    RegisterDefaultLayer(5, "UI");
}

void TagManager::RegisterDefaultTag(int32_t id, const char* name)
{
    const EngineString key(name);
    if (!m_TagsByName.emplace(key, id).second && !key.empty())
    {
        EngineString message("Default GameObject Tag: ");
        message += key;
        message += " already registered";
        PostLogMessage(message.c_str(), kLogModeLog, GetInstanceID(), "", __LINE__);
    }
    if (!m_TagNamesByID.emplace(id, key).second)
    {
        EngineString message("Default GameObject Tag for name: ");
        message += key;
        message += " already registered";
        PostLogMessage(message.c_str(), kLogModeLog, GetInstanceID(), "", __LINE__);
    }
}

void TagManager::RegisterDefaultLayer(int32_t layer, const char* name)
{
    // Callers pass 0-31; anything else would index outside the layer names.
    if (static_cast<uint32_t>(layer) >= kLayerCount)
    {
        PostLogMessage("Layer index out of bounds", kLogModeError, GetInstanceID(), "", __LINE__);
        return;
    }
    const EngineString key(name);
    if (!m_LayersByName.emplace(key, layer).second && !key.empty())
    {
        EngineString message("Default GameObject BitMask: ");
        message += key;
        message += " already registered";
        PostLogMessage(message.c_str(), kLogModeLog, GetInstanceID(), "", __LINE__);
    }
    if (!m_LayerNames[layer].empty())
    {
        EngineString message("Default GameObject BitMask for name: ");
        message += key;
        message += " already registered";
        PostLogMessage(message.c_str(), kLogModeLog, GetInstanceID(), "", __LINE__);
        return;
    }
    m_LayerNames[layer] = key;
}

int32_t TagManager::StringToTag(const char* name) const
{
    auto found = m_TagsByName.find(EngineString(name));
    return found != m_TagsByName.end() ? found->second : -1;
}

const EngineString& TagManager::LayerToName(int32_t layer) const
{
    if (static_cast<uint32_t>(layer) >= kLayerCount)
    {
        PostLogMessage("Layer index out of bounds", kLogModeError, 0, "", __LINE__);
        return EmptyName();
    }
    return m_LayerNames[layer];
}

uint32_t TagManager::GetSortingLayerUniqueIDFromValue(int32_t value) const
{
    const int64_t position = static_cast<int64_t>(value) + m_DefaultSortingLayerPosition;
    if (position < 0 || position >= static_cast<int64_t>(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[static_cast<size_t>(position)].uniqueID;
}

int32_t TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t position = 0; position < m_SortingLayers.size(); ++position)
        if (m_SortingLayers[position].uniqueID == uniqueID)
            return static_cast<int32_t>(position) - m_DefaultSortingLayerPosition;
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == uniqueID)
            return true;
    return false;
}

void TagManager::ApplyStoredTags(const dynamic_array<EngineString>& tags)
{
    for (size_t i = 0; i < tags.size(); ++i)
        RegisterDefaultTag(kFirstUserTag + static_cast<int32_t>(i), tags[i].c_str());
}

void TagManager::ApplyStoredLayerNames(const dynamic_array<EngineString>& layers)
{
    // The built-in names always come from Reset.
    for (size_t layer = kFirstUserLayer; layer < kLayerCount && layer < layers.size(); ++layer)
        RegisterDefaultLayer(static_cast<int32_t>(layer), layers[layer].c_str());
}

void TagManager::ApplyStoredSortingLayers(const dynamic_array<SortingLayerEntry>& sortingLayers)
{
    m_SortingLayers = sortingLayers;
    EnsureDefaultSortingLayer();
}

void TagManager::GetStoredTags(dynamic_array<EngineString>& out, bool forFileData) const
{
    out.clear();
    for (auto it = m_TagNamesByID.lower_bound(kFirstUserTag);
         it != m_TagNamesByID.end() && it->first <= kLastSavedUserTag; ++it)
    {
        if (forFileData && it->second.empty())
            continue;
        out.push_back(it->second);
    }
}

void TagManager::EnsureDefaultSortingLayer()
{
    size_t position = 0;
    while (position < m_SortingLayers.size() && m_SortingLayers[position].uniqueID != 0)
        ++position;
    if (position == m_SortingLayers.size())
    {
        SortingLayerEntry defaultLayer;
        defaultLayer.name = "Default";
        defaultLayer.uniqueID = 0;
        m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
        position = 0;
    }
    m_DefaultSortingLayerPosition = static_cast<int32_t>(position);
}
