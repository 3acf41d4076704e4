#pragma once
// One asset-bundle container entry's value ("AssetInfo"): the asset and the slice of the
// bundle's preload table that lists the objects to load with it.
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

struct AssetInfo
{
    // From files: either may be negative or reach past the table; readers clamp the slice.
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    InstanceID asset = kInstanceIDNone;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("preloadIndex", preloadIndex);
        transfer.Transfer("preloadSize", preloadSize);
        transfer.TransferObjectReference("asset", CommonStringTable::Name("PPtr<Object>"), asset);
    }
};
