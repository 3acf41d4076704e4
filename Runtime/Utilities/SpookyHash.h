#pragma once
// SpookyHash V2: the engine's 128-bit hash of buffers (data hashes, shader and texture keys).
// Inputs shorter than 192 bytes take the short form; longer ones are mixed in 96-byte blocks.
// Pure: callable from any thread.
#include <cstddef>
#include <cstdint>

class SpookyHash
{
  public:
    // `hash1` and `hash2` carry the two seeds in and the two halves of the result out.
    static void Hash128(const void* bytes, size_t length, uint64_t* hash1, uint64_t* hash2);
};
