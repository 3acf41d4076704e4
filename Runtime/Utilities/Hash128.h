#pragma once
// A 128-bit hash value, kept as 16 bytes in the order the hash function produced them.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct Hash128
{
    uint8_t bytes[16] = {};

    bool operator==(const Hash128& other) const;
    bool operator!=(const Hash128& other) const { return !(*this == other); }

    // 16 single-byte fields "bytes[0]" to "bytes[15]", no alignment between them.
    static const char* GetTypeString() { return "Hash128"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kFieldNames[16] = {
            "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
            "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(kFieldNames[i], bytes[i]);
    }
};
static_assert(sizeof(Hash128) == 16, "stored in serialized data as 16 bytes");

// 32 lower-case digits, the bytes in memory order.
EngineString Hash128ToString(const Hash128& hash);
