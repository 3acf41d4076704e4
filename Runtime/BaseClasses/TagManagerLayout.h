#pragma once
// The tag manager's serialized fields after the Object base, for every transfer kind
// (Runtime/Serialize/Transfer/SerializeTraits.h). Version 2; data of version 1 names the layers in one
// string field per layer. Every read starts from Reset, so stored data can never remove or
// rename the built-in names.
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Utilities/FormatString.h"

template <typename Transfer> void TransferTagManagerLayout(TagManager& tags, Transfer& transfer)
{
    const bool reading = transfer.IsReading();
    transfer.SetVersion(2);
    if (reading)
        tags.Reset();

    dynamic_array<EngineString> tagNames{MemLabelId(kMemResource)};
    if (!reading)
        tags.GetStoredTags(tagNames, transfer.IsWritingFileData());
    if (transfer.Transfer("tags", tagNames) && reading)
        tags.ApplyStoredTags(tagNames);

    if (reading && transfer.StoredVersionEquals(1))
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
