#pragma once
// The tag manager's serialized fields after the Object base, over any transfer with this shape:
//   bool IsReading() const;
//   bool IsWritingFileData() const;   // the file-data option (0x1) of a write
//   int32_t GetDataVersion() const;   // of the data being read; 1 is the per-layer field form
//   bool Transfer(const char* name, dynamic_array<EngineString>& value);       // false: absent
//   bool Transfer(const char* name, EngineString& value);
//   bool Transfer(const char* name, dynamic_array<SortingLayerEntry>& value);
// Every read starts from Reset, so stored data can never remove or rename the built-in names.
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Utilities/FormatString.h"

template <typename Transfer> void TransferTagManagerLayout(TagManager& tags, Transfer& transfer)
{
    const bool reading = transfer.IsReading();
    if (reading)
        tags.Reset();

    dynamic_array<EngineString> tagNames{MemLabelId(kMemResource)};
    if (!reading)
        tags.GetStoredTags(tagNames, transfer.IsWritingFileData());
    if (transfer.Transfer("tags", tagNames) && reading)
        tags.ApplyStoredTags(tagNames);

    if (reading && transfer.GetDataVersion() == 1)
    {
        for (int32_t layer = 0; layer < kLayerCount; ++layer)
        {
            const EngineString field = layer < kFirstUserLayer ? FormatString("Builtin Layer %d", layer)
                                                               : FormatString("User Layer %d", layer);
            EngineString name;
            if (transfer.Transfer(field.c_str(), name) && layer >= kFirstUserLayer)
                tags.RegisterDefaultLayer(layer, name.c_str());
        }
    }
    else
    {
        dynamic_array<EngineString> layerNames{MemLabelId(kMemResource)};
        for (int32_t layer = 0; layer < kLayerCount; ++layer)
            layerNames.push_back(tags.LayerToName(layer));
        if (transfer.Transfer("layers", layerNames) && reading)
            tags.ApplyStoredLayerNames(layerNames);
    }

    dynamic_array<SortingLayerEntry> sortingLayers(tags.GetSortingLayers());
    transfer.Transfer("m_SortingLayers", sortingLayers);
    if (reading)
        tags.ApplyStoredSortingLayers(sortingLayers);
}
