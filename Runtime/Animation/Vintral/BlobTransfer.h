#pragma once
// How blob records move through the five transfer kinds. The owner of a blob stores its
// allocator in the transfer's user-data slot before it transfers its fields; every record or
// array created during the transfer comes from it.
//
// - An `OffsetPtr` field is a node "OffsetPtr" with one child "data" of the pointee's type; the
//   stream holds only the pointee's fields. Reading and writing a null pointer first give it a
//   default pointee from the allocator, so the stream never holds a null marker.
// - A blob array (count, then an `OffsetPtr` to the elements) is a "vector"; reading takes a fresh
//   array of the stored count, whose elements hold their type's defaults.
// - A fixed-capacity array is a "staticvector": written at full capacity, read up to it.
// - The reference remap visits nothing: blobs hold no object references.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"
#include "Runtime/Animation/Vintral/Xform.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

// The stream sizes of the vector values, so stored counts are checked against them.
template <> constexpr size_t MinStoredSize<vintral::float3>() { return 12; }
template <> constexpr size_t MinStoredSize<vintral::float4>() { return 16; }

namespace vintral
{
template <typename Kind> memory::Allocator* BlobAllocatorOf(Kind& transfer)
{
    return static_cast<memory::Allocator*>(transfer.GetUserData());
}

// One record with its defaults, or null when the allocator has no memory.
template <typename T> T* NewBlobRecord(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}
template <typename T> T* NewBlobArray(memory::Allocator& allocator, uint32_t count)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T));
    if (memory == nullptr)
        return nullptr;
    T* elements = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

// The count and pointer of a blob array as one container for the transfer front end.
template <typename T> struct BlobArrayRef
{
    uint32_t& count;
    OffsetPtr<T>& pointer;
    memory::Allocator* allocator;

    size_t size() const { return count; }
    T* data() const { return pointer.Get(); }
    T* begin() const { return data(); }
    T* end() const { return data() + count; }
};

template <typename Kind, typename T>
bool TransferBlobArray(Kind& transfer, const char* name, uint32_t& count, OffsetPtr<T>& pointer, uint32_t metaFlags = 0)
{
    if constexpr (Kind::IsRemapping())
        return true;
    else
    {
        BlobArrayRef<T> array{count, pointer, BlobAllocatorOf(transfer)};
        return transfer.Transfer(name, array, metaFlags);
    }
}

// A fixed-capacity array: the writer stores the capacity, the readers take min(stored,
// capacity) elements; a binary read steps over the elements beyond the capacity. The stored
// count is reported when asked for (the capacity when the field is absent).
template <typename Kind, typename T>
bool TransferStaticVector(Kind& transfer, const char* name, T* elements, int32_t capacity,
                          int32_t* storedCount = nullptr)
{
    int32_t count = capacity;
    if (storedCount != nullptr)
        *storedCount = capacity;
    if (!transfer.BeginArray(name, "staticvector", count, 0, MinStoredSize<T>()))
        return false;
    if (storedCount != nullptr)
        *storedCount = count;
    if constexpr (Kind::IsBuildingTypeTree())
    {
        T element{};
        transfer.Transfer("data", element);
    }
    else if constexpr (!Kind::IsRemapping())
    {
        const int32_t kept = std::min(count, capacity);
        if constexpr (IsBasicTransferValue<T>::value)
        {
            if (kept > 0)
                transfer.TransferBasicElements("data", elements, kept);
        }
        else
        {
            for (int32_t i = 0; i < kept; ++i)
                transfer.Transfer("data", elements[i]);
        }
        if constexpr (std::is_same_v<Kind, BinaryStreamRead>)
        {
            for (int32_t i = kept; i < count; ++i)
            {
                T skipped{};
                transfer.Transfer("data", skipped);
            }
        }
    }
    transfer.EndArray();
    return true;
}

template <typename TransferFunction> void TransferFloat3Fields(TransferFunction& transfer, float4& value)
{
    if constexpr (TransferFunction::IsBuildingTypeTree())
        transfer.AddMetaFlags(kTransferMetaCompactLayout);
    transfer.Transfer("x", value.x);
    transfer.Transfer("y", value.y);
    transfer.Transfer("z", value.z);
}

template <typename TransferFunction> void xform::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("t", t);
    transfer.Transfer("q", q);
    transfer.Transfer("s", s);
}
} // namespace vintral

template <typename T> struct TransferContainerTraits<vintral::BlobArrayRef<T>>
{
    static constexpr bool kIsContainer = true;
    using Element = T;
    // A fresh array of defaulted elements; the superseded one stays in the allocator.
    static void Resize(vintral::BlobArrayRef<T>& array, size_t n)
    {
        T* elements =
            array.allocator != nullptr ? vintral::NewBlobArray<T>(*array.allocator, static_cast<uint32_t>(n)) : nullptr;
        array.pointer.Set(elements);
        array.count = elements != nullptr ? static_cast<uint32_t>(n) : 0;
    }
    static void ResizeForOverwrite(vintral::BlobArrayRef<T>& array, size_t n) { Resize(array, n); }
};

template <typename T> struct SerializeTraits<vintral::OffsetPtr<T>>
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <typename TransferFunction>
    static void Transfer(vintral::OffsetPtr<T>& pointer, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapping())
            return;
        else if constexpr (TransferFunction::IsBuildingTypeTree())
        {
            T described{};
            transfer.Transfer("data", described);
        }
        else
        {
            if (pointer.IsNull())
            {
                vintral::memory::Allocator* allocator = vintral::BlobAllocatorOf(transfer);
                if (allocator == nullptr)
                    return;
                pointer.Set(vintral::NewBlobRecord<T>(*allocator));
                if (pointer.IsNull())
                    return;
            }
            transfer.Transfer("data", *pointer);
        }
    }
};

template <> struct SerializeTraits<vintral::float4>
{
    static const char* GetTypeString() { return "float4"; }
    template <typename TransferFunction> static void Transfer(vintral::float4& value, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsBuildingTypeTree())
            transfer.AddMetaFlags(kTransferMetaCompactLayout);
        transfer.Transfer("x", value.x);
        transfer.Transfer("y", value.y);
        transfer.Transfer("z", value.z);
        transfer.Transfer("w", value.w);
    }
};

template <> struct SerializeTraits<vintral::float3>
{
    static const char* GetTypeString() { return "float3"; }
    template <typename TransferFunction> static void Transfer(vintral::float3& value, TransferFunction& transfer)
    {
        vintral::TransferFloat3Fields(transfer, value);
    }
};
