/*
 * Feeds capability bits through both functions and compares level and model. The rows cover full
 * feature sets, single features and the two extremes, no bits and all bits.
 */
#include "Runtime/GfxDevice/ShaderLevel.h"

#include <gtest/gtest.h>

namespace
{
TEST(ShaderLevel, FollowsFeatureSetsAndSingleFeatures)
{
    struct Row
    {
        int32_t bits;
        int32_t level;
        int32_t model;
    };
    // In 0x1 | (1 << 3) no full set holds, so bit 0 gives level 0 and bit 3 raises it to 2.
    const Row rows[] = {
        {0, 2, 30},
        {0x1, 0, 20},
        {0x21, 1, 25},
        {0xE3, 2, 30},
        {0xEEB, 3, 35},
        {0x1EEB, 4, 40},
        {0x13DEEB, 7, 50},
        {0x10CEEB, 5, 45},
        {0x131EEB, 6, 46},
        {0x24000, 7, 50},
        {0x1 | (1 << 3), 2, 30},
        {1 << 11, 3, 35},
        {0x21 | (1 << 12), 4, 40},
        {1 << 20, 5, 45},
        {1 << 17, 6, 46},
        {1 << 18, 7, 50},
        // A feature below the level already reached does not lower it.
        {0x1EEB | (1 << 3), 4, 40},
        {-1, 7, 50},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(ShaderLevelFromCapabilityBits(row.bits), row.level) << std::hex << row.bits;
        EXPECT_EQ(ShaderModelFromCapabilityBits(row.bits), row.model) << std::hex << row.bits;
    }
}
} // namespace
