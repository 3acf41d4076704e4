/*
 * Runs exactly length bytes through XXH32, so no terminator is needed or hashed.
 */
#include "Runtime/Utilities/StringHashPolicy.h"

#include <xxhash.h>

namespace core
{
uint32_t ComputeStringHash(const char* bytes, size_t length) { return XXH32(bytes, length, kStringHashSeed); }
} // namespace core
