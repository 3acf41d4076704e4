#pragma once
// All five transfer kinds, and the definition of a class's TransferFields overrides: each runs
// the base class's transfer of that kind, then the class's own transfer template.
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKindList.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#define IMPLEMENT_TRANSFER_FIELDS_OF_KIND(Kind, backend, Class, Base, Function)                                        \
    void Class::TransferFields(Kind& transfer)                                                                         \
    {                                                                                                                  \
        Base::TransferFields(transfer);                                                                                \
        Function(*this, transfer);                                                                                     \
    }
#define IMPLEMENT_TRANSFER_FIELDS(Class, Base, Function)                                                               \
    VORUN_TRANSFER_KINDS(IMPLEMENT_TRANSFER_FIELDS_OF_KIND, Class, Base, Function)

// The bytes of the object's stored data that a reading kind has left, the bound of any reserve
// sized by a stored count; no bound for the other kinds.
template <typename Kind> uint64_t StoredBytesLeft(const Kind& transfer)
{
    if constexpr (Kind::IsReading())
        return transfer.GetBytesLeft();
    else
        return UINT64_MAX;
}
