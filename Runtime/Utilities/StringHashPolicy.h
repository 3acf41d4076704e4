#pragma once
// Hash policy of the engine's hash containers with string keys: the 32-bit xxHash of the key's
// bytes with the engine's seed, and byte equality.
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>

namespace core
{
constexpr uint32_t kStringHashSeed = 0x8f37154b;

uint32_t ComputeStringHash(const char* bytes, size_t length);

struct StringHashPolicy
{
    static constexpr unsigned kStartShift = 3;

    static uint32_t Hash(const EngineString& key) { return ComputeStringHash(key.c_str(), key.size()); }
    static bool Equal(const EngineString& a, const EngineString& b) { return a == b; }
};
} // namespace core
