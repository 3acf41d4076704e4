#pragma once
// 128-bit identifiers of assets and objects, stored as four 32-bit words.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }
    bool operator==(const GUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] &&
               data[3] == other.data[3];
    }
    bool operator!=(const GUID& other) const { return !(*this == other); }

    // Four "unsigned int" fields "data[0]" to "data[3]".
    static const char* GetTypeString() { return "GUID"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("data[0]", data[0]);
        transfer.Transfer("data[1]", data[1]);
        transfer.Transfer("data[2]", data[2]);
        transfer.Transfer("data[3]", data[3]);
    }
};
static_assert(sizeof(GUID) == 16, "stored in serialized data as 16 bytes");

// 32 lower-case digits: each word in turn, from its least significant nibble to its most
// significant (0x12345678 gives "87654321").
EngineString GUIDToString(const GUID& guid);
// 16 random bytes from the host's random source; the zero (invalid) GUID when it fails.
GUID GenerateGUID();
// The exclusive-or of the four words.
inline uint32_t HashGUIDTo32(const GUID& guid) { return guid.data[0] ^ guid.data[1] ^ guid.data[2] ^ guid.data[3]; }
