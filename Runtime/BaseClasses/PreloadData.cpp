#include "Runtime/BaseClasses/PreloadData.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

IMPLEMENT_OBJECT_CLASS(PreloadData, NamedObject, "Core", PreloadData::kClassID, kClassFlagsNone)

// "m_Assets" (references, 12 bytes each when stored), then "m_Dependencies".
template <typename Transfer> void TransferPreloadDataLayout(PreloadData& data, Transfer& transfer)
{
    int32_t count = static_cast<int32_t>(data.m_Assets.size());
    if (transfer.BeginArray("m_Assets", "vector", count, 0, 12))
    {
        const bool reading = transfer.IsReading();
        const bool hasElements = transfer.IsWriting() || transfer.IsRemapping();
        if (reading)
            data.m_Assets.resize_initialized(static_cast<size_t>(count), kInstanceIDNone);
        for (int32_t i = 0; i < count; ++i)
        {
            InstanceID id = hasElements ? data.m_Assets[static_cast<size_t>(i)] : kInstanceIDNone;
            transfer.TransferObjectReference("data", "PPtr<Object>", id);
            if (reading || transfer.IsRemapping())
                data.m_Assets[static_cast<size_t>(i)] = id;
        }
        transfer.EndArray();
    }
    transfer.Transfer("m_Dependencies", data.m_Dependencies);
    transfer.Align();
}

IMPLEMENT_TRANSFER_FIELDS(PreloadData, NamedObject, TransferPreloadDataLayout)
