/*
 * Checks that string keys in the hash map match by content, through lookups with differently
 * stored copies, a near miss and a duplicate insert, and then checks the hash function by itself.
 */
#include "Runtime/Utilities/StringHashPolicy.h"

#include "Runtime/Utilities/EngineHashMap.h"

#include <gtest/gtest.h>

namespace
{
TEST(StringHashPolicy, KeysAreFoundByTheirBytesNotTheirStorage)
{
    EngineHashMap<EngineString, int, core::StringHashPolicy> map;
    map.insert(EngineString("Data/data.vorun3d"), 1);
    map.insert(EngineString("a short key"), 2);
    // Same text in other storage: inline versus heap, and a string over text it does not own.
    const char text[] = "Data/data.vorun3d";
    EngineString external;
    // The size leaves out the array's terminator, which would otherwise count as a byte of the
    // key.
    external.assign_external(text, sizeof(text) - 1);
    EXPECT_EQ(map.find(external)->value, 1);
    EXPECT_EQ(map.find(EngineString("a short key"))->value, 2);
    EXPECT_TRUE(map.find(EngineString("Data/data.vorun3D")) == map.end());
    // The key is already present, so the insert reports that it added nothing.
    EXPECT_FALSE(map.insert(EngineString("a short key"), 3).second);
}

TEST(StringHashPolicy, HashDependsOnEveryByteAndTheLength)
{
    EXPECT_NE(core::ComputeStringHash("abc", 3), core::ComputeStringHash("abd", 3));
    EXPECT_NE(core::ComputeStringHash("abc", 3), core::ComputeStringHash("abc", 2));
    EXPECT_EQ(core::ComputeStringHash("abc", 3), core::StringHashPolicy::Hash(EngineString("abc")));
}
} // namespace
