#pragma once
// The stored form of a layer mask: a "BitField" (version 2) of one "m_Bits" word.
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

struct BitField
{
    uint32_t m_Bits = 0;
};

template <> struct SerializeTraits<BitField>
{
    static constexpr uint32_t kBitsMetaFlags = 0x400001;
    static const char* GetTypeString() { return "BitField"; }
    template <typename TransferFunction> static void Transfer(BitField& value, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer("m_Bits", value.m_Bits, kBitsMetaFlags);
    }
};
