/*
 * Hashes a name's bytes, without the terminator, using seeded XXH32.
 */
#include "Runtime/Mono/AssemblyNameMap.h"

#include <xxhash.h>

uint32_t AssemblyNameHashPolicy::Hash(const EngineString& key)
{
    return XXH32(key.c_str(), key.size(), kSeed);
}
