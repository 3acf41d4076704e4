#pragma once
// System.Security.Cryptography's keyed hash: HMACSHA256 over mbed TLS. Its key is a copy of the
// caller's; after Dispose, ComputeHash raises System.ObjectDisposedException.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::System::Security::Cryptography
{
struct HashAlgorithm : Object
{
    bool disposed;

    void Construct() {}
    void Dispose() { disposed = true; }
};

struct KeyedHashAlgorithm : HashAlgorithm
{
    TorvicArrayOf<uint8_t>* KeyValue;
};

struct HMACSHA256 : KeyedHashAlgorithm
{
    // System.ArgumentNullException for a null key.
    void Construct(TorvicArrayOf<uint8_t>* key);
    // The 32-byte digest; System.ArgumentNullException for a null buffer.
    TorvicArrayOf<uint8_t>* ComputeHash(TorvicArrayOf<uint8_t>* buffer);
};
} // namespace Managed::System::Security::Cryptography
