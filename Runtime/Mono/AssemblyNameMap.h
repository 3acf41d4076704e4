#pragma once
// The script manager's map from an assembly's file name (full, and without directory and
// extension) to its index in the assembly lists: the engine's open-addressing hash map keyed by
// XXH32 of the name's bytes with seed 0x8F37154B. The first index entered for a name is kept.
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct AssemblyNameHashPolicy
{
    static constexpr unsigned kStartShift = 3;
    static constexpr uint32_t kSeed = 0x8F37154Bu;

    static uint32_t Hash(const EngineString& key);
    static bool Equal(const EngineString& a, const EngineString& b) { return a == b; }
};

using AssemblyNameMap = EngineHashMap<EngineString, int32_t, AssemblyNameHashPolicy>;
