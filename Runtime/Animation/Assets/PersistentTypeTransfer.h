#pragma once
// A class field stored as "Type*": an int32 persistent type id, -1 for none, held in memory as
// the registered type record. An id no class registered reads as the placeholder type.
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <cstdint>
#include <type_traits>

inline const RuntimeType* TypeForStoredID(int32_t id)
{
    return id == -1 ? nullptr : RuntimeType::GetDeserializationStubForPersistentTypeID(id);
}

template <typename Kind> void TransferPersistentType(Kind& transfer, const char* name, const RuntimeType*& type)
{
    if constexpr (Kind::IsRemapping())
        return;
    else if constexpr (Kind::IsBuildingTypeTree())
    {
        transfer.BeginTransfer(name, "Type*", &type, 0);
        transfer.SetByteSize(4);
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<Kind, TypeTreeCheckedRead>)
    {
        ConversionFunction converter = nullptr;
        const int32_t match = transfer.BeginTransfer(name, "Type*", &converter);
        if (match == TypeTreeCheckedRead::kFieldAbsent)
            return;
        if (match > 0)
            type = TypeForStoredID(transfer.template ReadCurrentValue<int32_t>());
        else if (converter != nullptr)
            converter(&type, transfer);
        transfer.EndTransfer();
    }
    else
    {
        int32_t id = type != nullptr ? type->persistentTypeID : -1;
        transfer.Transfer(name, id);
        if constexpr (Kind::IsReading())
            type = TypeForStoredID(id);
    }
}
