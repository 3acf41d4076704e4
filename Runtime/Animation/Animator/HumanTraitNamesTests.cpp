/*
 * Checks the shared name tables at the points where one section gives way to the next, and the
 * bone order against a formula written out independently. The fixture tests only read the tables.
 * The last test frees and rebuilds them, so it has to leave them built for whatever runs
 * afterwards, and a pointer kept from before it would no longer be valid.
 */
#include "Runtime/Animation/Animator/HumanTraitNames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The tables the Animator class built when the object model started.
class HumanTraitNamesTest : public ::testing::Test
{
  protected:
    // A fatal failure here skips the test body, so Names() does not dereference null.
    void SetUp() override { ASSERT_NE(GetHumanTraitNames(), nullptr); }

    static const HumanTraitNames& Names() { return *GetHumanTraitNames(); }
};

struct NameCase
{
    int32_t index;
    const char* name;
};

TEST_F(HumanTraitNamesTest, MusclesAreBodyThenLeftThenRightFingers)
{
    ASSERT_EQ(Names().muscleNames.size(), static_cast<size_t>(kHumanTraitMuscleCount));
    // The body ends at 54, the left hand covers 55 to 74 and the right hand 75 to 94. Each finger
    // takes four entries, so the index finger of the left hand starts at 59.
    const NameCase cases[] = {
        {0, "Spine Front-Back"},          {54, "Right Hand In-Out"},       {55, "Left Thumb 1 Stretched"},
        {56, "Left Thumb Spread"},        {58, "Left Thumb 3 Stretched"},  {59, "Left Index 1 Stretched"},
        {74, "Left Little 3 Stretched"},  {75, "Right Thumb 1 Stretched"}, {93, "Right Little 2 Stretched"},
        {94, "Right Little 3 Stretched"},
    };
    for (const NameCase& c : cases)
        EXPECT_STREQ(Names().muscleNames[static_cast<size_t>(c.index)].c_str(), c.name) << c.index;
}

TEST_F(HumanTraitNamesTest, BonesAreBodyThenLeftThenRightPhalanges)
{
    ASSERT_EQ(Names().boneNames.size(), static_cast<size_t>(kHumanTraitBoneCount));
    // There are 25 body bones and 15 per hand, three to a finger, so the left hand ends at 39 and
    // the right begins at 40.
    const NameCase cases[] = {
        {0, "Hips"},
        {9, "UpperChest"},
        {24, "Jaw"},
        {25, "Left Thumb Proximal"},
        {27, "Left Thumb Distal"},
        {28, "Left Index Proximal"},
        {39, "Left Little Distal"},
        {40, "Right Thumb Proximal"},
        {54, "Right Little Distal"},
    };
    for (const NameCase& c : cases)
        EXPECT_STREQ(Names().boneNames[static_cast<size_t>(c.index)].c_str(), c.name) << c.index;
}

TEST_F(HumanTraitNamesTest, UpperChestMovesToTheEndOfTheBoneOrder)
{
    const HumanTraitNames& names = Names();
    ASSERT_EQ(names.orderedBoneNames.size(), static_cast<size_t>(kHumanTraitBoneCount));
    for (int32_t i = 0; i < kHumanTraitBoneCount; ++i)
    {
        // Bones 0 to 8 keep their place, places 9 to 53 hold the bone one higher, and the last
        // place, 54, holds bone 9, UpperChest.
        const int32_t expected = i < 9 ? i : (i < kHumanTraitBoneCount - 1 ? i + 1 : 9);
        EXPECT_EQ(names.boneOrder[i], expected) << i;
        EXPECT_EQ(names.boneInverseOrder[names.boneOrder[i]], i) << i;
        EXPECT_EQ(names.orderedBoneNames[static_cast<size_t>(i)], names.boneNames[static_cast<size_t>(expected)]);
    }
    EXPECT_STREQ(names.orderedBoneNames[9].c_str(), "Neck");
    EXPECT_STREQ(names.orderedBoneNames[54].c_str(), "UpperChest");
    EXPECT_EQ(names.boneInverseOrder[9], 54);
    // Every name is distinct, so the order is a permutation of the names as well.
    std::vector<EngineString> sorted = names.orderedBoneNames;
    std::sort(sorted.begin(), sorted.end());
    // adjacent_find compares neighbours only, so the names must be sorted first for duplicates to
    // meet.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(HumanTraitNames, TheAnimatorClassBuildsThemAndCleanupFreesThem)
{
    const HumanTraitNames* built = GetHumanTraitNames();
    ASSERT_NE(built, nullptr);
    InitializeHumanTraitNames();
    // The same pointer shows that the second call did not rebuild the tables.
    EXPECT_EQ(GetHumanTraitNames(), built);
    CleanupHumanTraitNames();
    EXPECT_EQ(GetHumanTraitNames(), nullptr);
    // Cleaning up again with the pointer already null must be harmless.
    CleanupHumanTraitNames();
    EXPECT_EQ(GetHumanTraitNames(), nullptr);
    // As the class left them, for the tests after this one.
    InitializeHumanTraitNames();
    EXPECT_NE(GetHumanTraitNames(), nullptr);
}
} // namespace
