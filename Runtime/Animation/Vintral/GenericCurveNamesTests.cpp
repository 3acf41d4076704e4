/*
 * Walks the curve name table through its whole life: look-ups before the build, known names and
 * slots after it, and look-ups again after the free. It needs a process in which nothing else has
 * left the table built.
 */
#include "Runtime/Animation/Vintral/GenericCurveNames.h"

#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace vintral;

namespace
{
uint32_t Hash(const std::string& name) { return CRC32(name.data(), name.size()); }

TEST(GenericCurveNames, SlotsAreFoundByTheHashOfTheirNames)
{
    EXPECT_EQ(GenericCurveSlotFromHash(Hash("MotionT.x")), -1) << "nothing before the build";
    BuildGenericCurveNames();
    // The slots are mostly the edges of the name groups, such as 13 and 14 or 136 and 137, so a
    // group of the wrong length shows up. The entries with -1 are near misses in punctuation and
    // the empty name.
    const struct
    {
        const char* name;
        int32_t slot;
    } cases[] = {
        {"MotionT.x", 0},
        {"RootQ.w", 13},
        {"LeftFootT.x", 14},
        {"RightHandQ.w", 41},
        {"Spine Front-Back", 42},
        {"LeftHand.Thumb.1 Stretched", 97},
        {"RightHand.Little.3 Stretched", 136},
        {"SpineTDOF.x", 137},
        {"RightHandTDOF.z", 199},
        {"LeftFoot.T.x", -1},
        {"LeftHandThumb1 Stretched", -1},
        {"", -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GenericCurveSlotFromHash(Hash(c.name)), c.slot) << c.name;
        if (c.slot >= 0)
        {
            EXPECT_STREQ(GenericCurveName(c.slot), c.name);
        }
    }

    // Every slot has a name of its own.
    for (int32_t slot = 0; slot < kGenericCurveSlotCount; ++slot)
    {
        ASSERT_NE(GenericCurveName(slot), nullptr);
        ASSERT_GT(std::strlen(GenericCurveName(slot)), 0u) << slot;
        // The look-up returns the first match, so getting every slot back proves that no two of
        // the 200 hashes collide.
        EXPECT_EQ(GenericCurveSlotFromHash(Hash(GenericCurveName(slot))), slot) << GenericCurveName(slot);
    }
    EXPECT_EQ(GenericCurveName(kGenericCurveSlotCount), nullptr);

    FreeGenericCurveNames();
    EXPECT_EQ(GenericCurveSlotFromHash(Hash("RootQ.w")), -1);
    EXPECT_EQ(GenericCurveName(0), nullptr);
}
} // namespace
