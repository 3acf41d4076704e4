#pragma once
// A dynamic array of object references (instance ids) as a "vector" of "PPtr<Object>" (or of the
// given element type name): the count, each reference through the kind's object-reference
// transfer, then alignment. A read checks the count against the bytes left before resizing; new
// entries are none.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstddef>

// A stored reference is an int32 file id and an int64 path id.
inline constexpr size_t kStoredObjectReferenceSize = 12;

template <typename Transfer>
bool PPtrArrayTransfer(Transfer& transfer, const char* name, dynamic_array<InstanceID>& references,
                       uint32_t metaFlags = 0, const char* elementTypeName = nullptr)
{
    // Resolved here, not in the default argument, where some compilers refuse a consteval call.
    if (elementTypeName == nullptr)
        elementTypeName = CommonStringTable::Name("PPtr<Object>");
    int32_t count = static_cast<int32_t>(references.size());
    if (!transfer.BeginArray(name, CommonStringTable::Name("vector"), count, metaFlags, kStoredObjectReferenceSize))
        return false;
    if (transfer.IsReading())
        references.resize_initialized(static_cast<size_t>(count), kInstanceIDNone);
    if (transfer.IsBuildingTypeTree())
    {
        InstanceID none = kInstanceIDNone;
        transfer.TransferObjectReference("data", elementTypeName, none);
    }
    else
    {
        for (InstanceID& id : references)
            transfer.TransferObjectReference("data", elementTypeName, id);
    }
    transfer.EndArray();
    return true;
}
