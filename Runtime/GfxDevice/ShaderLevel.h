#pragma once
// The graphics shader level and shader model derived from a device's shader capability bits.
#include <cstdint>

// 0 to 7; a device without bit 0 and without any higher feature reads as level 2.
int32_t ShaderLevelFromCapabilityBits(int32_t bits);
// The shader model (20, 25, 30, 35, 40, 45, 46 or 50) of the level.
int32_t ShaderModelFromCapabilityBits(int32_t bits);
