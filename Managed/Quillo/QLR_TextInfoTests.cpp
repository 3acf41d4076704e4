// The text-info container's array growth rules, resets and the link id copy.
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloNew.h"

#include "Managed/Quillo/QuilloTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace QLR_TextInfoTests
{
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// Over the engine: the growth rules ask the engine's math for powers of two.
using QLR_TextInfoTest = QuilloTest;

// Runs the same array through block and exact resizing, checking the new length and then each
// element.
TEST_F(QLR_TextInfoTest, ResizeArrayDoublesUpTo1024AndThenAdds256)
{
    // The cases sit on both sides of each rule's edge: 1024 is a power of two and stays, while
    // 1025 becomes 1025 + 256 = 1281. Sizes 0, 3 and 1 shrink the array, and the two cases without
    // block allocation must give exactly the size asked for.
    const struct
    {
        int32_t length;
        int32_t size;
        bool blockAllocated;
        int32_t resized;
    } cases[] = {{8, 0, true, 0},       {8, 3, true, 4},       {8, 5, true, 8},  {8, 1024, true, 1024},
                 {8, 1025, true, 1281}, {8, 2000, true, 2256}, {8, 3, false, 3}, {0, 2000, false, 2000},
                 {4, 9, true, 16},      {16, 1, true, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.length) + " -> " + std::to_string(c.size) + (c.blockAllocated ? " block" : ""));
        auto* array = TorvicNewArrayOf<int32_t>(c.length);
        // Values start at 1, so a kept element can't be mistaken for an added one, which must be
        // 0.
        for (int32_t i = 0; i < c.length; ++i)
            TorvicArrayAt(array, i) = i + 1;
        QLR_TextInfo::ResizeArray(array, c.size, c.blockAllocated);
        ASSERT_EQ(TorvicArrayLength(array), c.resized);
        // When 4 elements grow to 16, the first four must read 1 to 4 and the other twelve 0; when
        // 8 shrink to 4, just 1 to 4 remain to be checked.
        for (int32_t i = 0; i < c.resized; ++i)
            EXPECT_EQ(TorvicArrayAt(array, i), i < c.length ? i + 1 : 0) << "element " << i;
    }

    auto* exact = TorvicNewArrayOf<QLR_PageInfo>(5);
    auto* before = exact;
    QLR_TextInfo::ResizeArray(exact, 5, false);
    EXPECT_EQ(exact, before) << "an array of the asked length stays the same array";
    // The overload without a flag block allocates. 8 is already a power of two, so the length is
    // 8, and as that differs from 5 a new array is expected.
    QLR_TextInfo::ResizeArray(exact, 8);
    EXPECT_NE(exact, before);
    EXPECT_EQ(TorvicArrayLength(exact), 8);
}

TEST_F(QLR_TextInfoTest, GrowArrayGoesToThePowerOfTwoAboveTheLength)
{
    // Growth starts from length + 1, so a full array whose length is a power of two still gets
    // longer: 8 asks for the power of two from 9, which is 16. Length 0 must reach 1, or a writer
    // could never store its first element.
    const struct
    {
        int32_t length;
        int32_t grown;
    } cases[] = {{0, 1}, {1, 2}, {7, 8}, {8, 16}, {1024, 2048}};
    for (const auto& c : cases)
    {
        auto* array = TorvicNewArrayOf<int32_t>(c.length);
        // Marks the last old element, the one a copy that is one short would lose. An empty array
        // has none to mark.
        if (c.length > 0)
            TorvicArrayAt(array, c.length - 1) = 42;
        QLR_TextInfo::GrowArray(array);
        ASSERT_EQ(TorvicArrayLength(array), c.grown) << c.length;
        if (c.length > 0)
        {
            EXPECT_EQ(TorvicArrayAt(array, c.length - 1), 42) << c.length;
        }
    }
}

TEST_F(QLR_TextInfoTest, ANewContainerHasItsStartLengthsAndClearKeepsTheMaterialCount)
{
    // Made without an owner, hence the null textComponent and 16 words instead of 4.
    auto* info = QuilloNew<QLR_TextInfo>();
    EXPECT_EQ(info->textComponent, nullptr);
    EXPECT_EQ(TorvicArrayLength(info->characterInfo), 8);
    EXPECT_EQ(TorvicArrayLength(info->wordInfo), 16);
    EXPECT_EQ(TorvicArrayLength(info->linkInfo), 0);
    EXPECT_EQ(TorvicArrayLength(info->lineInfo), 2);
    EXPECT_EQ(TorvicArrayLength(info->pageInfo), 4);

    // One list of addresses serves both the filling and the check. materialCount is kept out of it
    // because Clear must leave that value alone.
    int32_t* counts[] = {&info->characterCount, &info->spriteCount, &info->spaceCount, &info->wordCount,
                         &info->linkCount,      &info->lineCount,   &info->pageCount};
    for (int32_t* count : counts)
        *count = 5;
    info->materialCount = 3;
    info->Clear();
    for (int32_t* count : counts)
        EXPECT_EQ(*count, 0);
    EXPECT_EQ(info->materialCount, 3);
}

TEST_F(QLR_TextInfoTest, ClearLinesResetsTheAccumulatedFieldsOfEveryEntry)
{
    auto* info = QuilloNew<QLR_TextInfo>();
    // Removes the array the constructor made, to reach the branch that creates one.
    info->lineInfo = nullptr;
    info->ClearLines();
    ASSERT_EQ(TorvicArrayLength(info->lineInfo), 2) << "a missing line array is made with 2 entries";

    // Three entries while lineCount is still 0: the checks pass only if ClearLines goes by the
    // array's length.
    info->lineInfo = TorvicNewArrayOf<QLR_LineInfo>(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        QLR_LineInfo& line = TorvicArrayAt(info->lineInfo, i);
        // Fields to be reset get 9, which no reset value equals; the three set below them must
        // survive with their own values.
        line.characterCount = line.spaceCount = line.wordCount = 9;
        line.width = line.maxAdvance = line.ascender = line.descender = 9.0f;
        line.firstCharacterIndex = 4;
        line.lineHeight = 12.0f;
        line.alignment = 514;
    }
    info->ClearLines();
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const QLR_LineInfo& line = TorvicArrayAt(info->lineInfo, i);
        EXPECT_EQ(line.characterCount + line.spaceCount + line.wordCount, 0);
        EXPECT_EQ(line.width, 0.0f);
        EXPECT_EQ(line.maxAdvance, 0.0f);
        EXPECT_EQ(line.ascender, -32767.0f);
        EXPECT_EQ(line.descender, 32767.0f);
        EXPECT_EQ(line.lineExtents.min.x, 32767.0f);
        EXPECT_EQ(line.lineExtents.min.y, 32767.0f);
        EXPECT_EQ(line.lineExtents.max.x, -32767.0f);
        EXPECT_EQ(line.lineExtents.max.y, -32767.0f);
        EXPECT_EQ(line.firstCharacterIndex, 4) << "other fields keep their values";
        EXPECT_EQ(line.lineHeight, 12.0f);
        EXPECT_EQ(line.alignment, 514);
    }
}

TEST_F(QLR_TextInfoTest, SetIdReplacesTheIdArrayOnlyWhenItIsTooShort)
{
    // Eight units hold the visible characters, leaving out the literal's closing 0.
    auto* source = TorvicNewArrayOf<char16_t>(8);
    const char16_t text[] = u"<a=home>";
    for (int32_t i = 0; i < 8; ++i)
        TorvicArrayAt(source, i) = text[i];
    QLR_LinkInfo link{};
    // Start 3 and length 4 select "home", so the id array gets exactly four units.
    link.SetId(source, 3, 4);
    ASSERT_EQ(TorvicArrayLength(link.linkId), 4);
    auto* first = link.linkId;
    // Start 1 and length 2 select "a=". Written over "home", that leaves a, =, m, e in the array.
    link.SetId(source, 1, 2);
    EXPECT_EQ(link.linkId, first) << "a long enough id array is reused";
    EXPECT_EQ(TorvicArrayAt(link.linkId, 0), u'a');
    EXPECT_EQ(TorvicArrayAt(link.linkId, 1), u'=');
    EXPECT_EQ(TorvicArrayAt(link.linkId, 2), u'm') << "the rest of the old id stays";

    // The link was value-initialized and never given an owner, so the id comes back empty although
    // linkId still holds characters.
    TorvicString* id = link.GetId();
    EXPECT_EQ(id->length, 0) << "no owner, no id";
}
} // namespace QLR_TextInfoTests
