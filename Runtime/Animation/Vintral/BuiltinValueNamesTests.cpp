/*
 * Checks the name table from two sides: chosen positions must hold the expected names with ids
 * equal to a hash computed here, and a walk over the whole table must find no null and no repeat.
 * Both sides of the id comparison could share an error in the hash, so one id is also compared
 * with a literal.
 */
#include "Runtime/Animation/Vintral/BuiltinValueNames.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace vintral;

namespace
{
uint32_t Hash(const char* name) { return CRC32(name, std::strlen(name)); }
} // namespace

TEST(BuiltinValueNames, EntriesByIndex)
{
    struct Case
    {
        uint32_t index;
        const char* name;
    };
    for (const Case& test : {Case{0, "T"}, Case{11, "W"}, Case{43, "GravityWeight"}, Case{67, "LeftFoot.WeightT"},
                             Case{72, "LookAt"}, Case{92, "PositionX"}, Case{102, "DynamicCurve"}})
    {
        EXPECT_STREQ(GetBuiltinValueNameTable()[test.index].name, test.name) << test.index;
        // Hashed as written: the dot stays, nothing is lower-cased.
        EXPECT_EQ(GetBuiltinValueNameID(test.index), Hash(test.name)) << test.name;
    }
    EXPECT_EQ(GetBuiltinValueNameID(kGravityWeightNameIndex), Hash("GravityWeight"));
    EXPECT_NE(GetBuiltinValueNameID(67), Hash("WeightT"));
    // The standard CRC-32 of "T".
    EXPECT_EQ(GetBuiltinValueNameID(0), 0xBE047A60u);
}

TEST(BuiltinValueNames, EveryEntryIsSetAndUnique)
{
    const BuiltinValueName* table = GetBuiltinValueNameTable();
    EXPECT_EQ(table, GetBuiltinValueNameTable());
    std::set<std::string> names;
    std::set<uint32_t> ids;
    for (uint32_t i = 0; i < kBuiltinValueNameCount; ++i)
    {
        // Ends the test at a null name, because building a std::string from null is undefined.
        ASSERT_NE(table[i].name, nullptr) << i;
        names.insert(table[i].name);
        ids.insert(table[i].id);
    }
    // A set drops repeats, so one duplicate among the 103 entries would leave 102.
    EXPECT_EQ(names.size(), kBuiltinValueNameCount);
    EXPECT_EQ(ids.size(), kBuiltinValueNameCount);
}
