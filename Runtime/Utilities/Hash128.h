#pragma once
// A 128-bit hash value, kept as 16 bytes in the order the hash function produced them.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct Hash128
{
    uint8_t bytes[16] = {};

    bool operator==(const Hash128& other) const;
    bool operator!=(const Hash128& other) const { return !(*this == other); }
};
static_assert(sizeof(Hash128) == 16, "stored in serialized data as 16 bytes");

// 32 lower-case digits, the bytes in memory order.
EngineString Hash128ToString(const Hash128& hash);
