#include "Runtime/Files/Lz4Decompressor.h"

#include <lz4.h>

bool Lz4Decompressor::Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize)
{
    if (sourceSize > kMaxBlockSize || destinationSize > kMaxBlockSize)
    {
        destinationSize = 0;
        return false;
    }
    const int decoded = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                            static_cast<int>(sourceSize), static_cast<int>(destinationSize));
    // The library answers a negative value on failure; an empty result is no block either.
    destinationSize = decoded > 0 ? static_cast<uint64_t>(decoded) : 0;
    return decoded > 0;
}
