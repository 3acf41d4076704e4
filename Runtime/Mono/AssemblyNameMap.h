#pragma once
// The script manager's map from an assembly's file name (full, and without directory and
// extension) to its index in the assembly lists: the engine's string-keyed hash map (XXH32 of the
// name's bytes with the engine's seed). The first index entered for a name is kept.
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/StringHashPolicy.h"

#include <cstdint>

using AssemblyNameMap = EngineHashMap<EngineString, int32_t, core::StringHashPolicy>;
