/*
 * Turns capability bits into a level from 0 to 7 in two passes: full feature sets pick a level,
 * then single features may raise it but not lower it. The shader model is a table lookup by that
 * level.
 */
#include "Runtime/GfxDevice/ShaderLevel.h"

#include <algorithm>

namespace
{
bool Contains(uint32_t bits, uint32_t mask) { return (bits & mask) == mask; }
bool Any(uint32_t bits, uint32_t mask) { return (bits & mask) != 0; }

const int32_t kShaderModels[8] = {20, 25, 30, 35, 40, 45, 46, 50};
} // namespace

int32_t ShaderLevelFromCapabilityBits(int32_t capabilityBits)
{
    const uint32_t bits = static_cast<uint32_t>(capabilityBits);
    // -1 marks that nothing has matched yet, and may last to the final line.
    int32_t level = Any(bits, 1u) ? 0 : -1;
    // Each full feature set that holds overrides the ones before it.
    if (Contains(bits, 0x21))
        level = 1;
    if (Contains(bits, 0xE3))
        level = 2;
    if (Contains(bits, 0xEEB))
        level = 3;
    if (Contains(bits, 0x1EEB))
        level = 4;
    if (Contains(bits, 0x13DEEB))
        level = 7;
    // Level 4 is left alone here, yet 0x10DEEB still ends at 5, because bit 14 raises it below.
    if (level <= 3 && Contains(bits, 0x10CEEB))
        level = 5;
    if (level == 7)
        return 7;
    if (Contains(bits, 0x131EEB))
        level = 6;
    if (Contains(bits, 0x24000))
        return 7;
    // Single features raise the level to at least what they need.
    if (Any(bits, 1u << 3))
        level = std::max(level, 2);
    if (Any(bits, (1u << 10) | (1u << 11)))
        level = std::max(level, 3);
    if (Any(bits, 1u << 12))
        level = std::max(level, 4);
    if (Any(bits, (1u << 14) | (1u << 20)))
        level = std::max(level, 5);
    if (Any(bits, 1u << 17))
        level = std::max(level, 6);
    if (Any(bits, 1u << 18))
        level = std::max(level, 7);
    // With no bits set the level is still -1 and reads as 2, model 30.
    return level < 0 ? 2 : level;
}

int32_t ShaderModelFromCapabilityBits(int32_t bits) { return kShaderModels[ShaderLevelFromCapabilityBits(bits)]; }
