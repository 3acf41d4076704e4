#pragma once
// The attribute names of the 200 generic curve slots of a clip (motion, root, goals, muscles,
// fingers, translation degrees of freedom) and a look-up of a slot by the CRC-32 of its name.
// Built and freed on the main thread at start-up and shut-down; look-ups only read.
#include <cstdint>

namespace vintral
{
constexpr int32_t kGenericCurveSlotCount = 200;

// Builds the names and their hashes; building again rebuilds them.
void BuildGenericCurveNames();
void FreeGenericCurveNames();
// Null before the build or outside 0..199.
const char* GenericCurveName(int32_t slot);
// The first slot whose name hashes to it, or -1 (also before the build).
int32_t GenericCurveSlotFromHash(uint32_t hash);
} // namespace vintral
