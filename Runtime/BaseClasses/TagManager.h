#pragma once
// The global manager (context slot 2) that names the 32 layers, maps tag names to the tag ids
// game objects carry, and keeps the ordered sorting layers of 2D and UI rendering. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>
#include <type_traits>

struct SortingLayerEntry
{
    // Only the name refers to memory, and it may be moved as bytes.
    using is_trivially_relocatable = std::true_type;

    EngineString name;
    // 0 is the default layer; a new entry starts with 1.
    uint32_t uniqueID = 1;
    // Not serialized.
    uint8_t flags = 0;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("name", name);
        transfer.Transfer("uniqueID", uniqueID);
    }
};

enum : int32_t
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    // Project tags; only ids up to kLastSavedUserTag are saved.
    kFirstUserTag = 20000,
    kLastSavedUserTag = 30000,
};

enum : int32_t
{
    kLayerCount = 32,
    kFirstUserLayer = 8,
};

class TagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TagManager)
  public:
    TagManager(MemLabelId label, ObjectCreationMode mode);
    ~TagManager() override = default;

    bool IgnoredByUnusedAssetSweep() const override { return true; }
    // Back to the built-in tags, layers and the single default sorting layer.
    void Reset() override;
    DECLARE_TRANSFER_FIELDS();

    // Duplicates are logged and the first registration wins.
    void RegisterDefaultTag(int32_t id, const char* name);
    void RegisterDefaultLayer(int32_t layer, const char* name);

    // -1 when the name is not registered.
    int32_t StringToTag(const char* name) const;
    // Empty, after logging an error, for a layer outside 0-31.
    const EngineString& LayerToName(int32_t layer) const;

    // Values are positions relative to the default layer, which has value 0. Unknown ids and
    // values outside the list give 0.
    uint32_t GetSortingLayerUniqueIDFromValue(int32_t value) const;
    int32_t GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    bool IsSortingLayerUniqueIDValid(uint32_t uniqueID) const;

    // What a read applies after Reset: project tags from 20000 in list order, the project's
    // entries (8 onwards) of the stored layer names, and the stored sorting layers.
    void ApplyStoredTags(const dynamic_array<EngineString>& tags);
    void ApplyStoredLayerNames(const dynamic_array<EngineString>& layers);
    void ApplyStoredSortingLayers(const dynamic_array<SortingLayerEntry>& sortingLayers);

    // The names of tag ids 20000-30000 in id order; file data leaves out empty names.
    void GetStoredTags(dynamic_array<EngineString>& out, bool forFileData) const;
    const dynamic_array<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int32_t GetDefaultSortingLayerPosition() const { return m_DefaultSortingLayerPosition; }

  private:
    void EnsureDefaultSortingLayer();

    std::map<EngineString, int32_t> m_TagsByName;
    std::map<int32_t, EngineString> m_TagNamesByID;
    std::map<EngineString, int32_t> m_LayersByName;
    EngineString m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerPosition = 0;
};
