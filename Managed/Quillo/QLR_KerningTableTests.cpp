// The kerning records: pair keys, the table's duplicate test, its editing and its stable sort, and
// the legacy offset moving into the left glyph's advance.
#include "Managed/Quillo/QLR_KerningPairKey.h"
#include "Managed/Quillo/QLR_KerningTable.h"
#include "Managed/Quillo/QuilloNew.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using namespace Managed::Quillo;

// Needs the scripting runtime, because the tables, lists and pairs under test are managed objects.
class QLR_KerningTableTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }

    // (first, second) of each listed pair, in list order.
    static std::vector<std::pair<uint32_t, uint32_t>> Codes(QLR_KerningTable* table)
    {
        std::vector<std::pair<uint32_t, uint32_t>> codes;
        // Reads through the getters, so the order checks cover those as well.
        for (int32_t i = 0; i < table->kerningPairs->get_Count(); ++i)
            codes.emplace_back(table->kerningPairs->get_Item(i)->get_firstGlyph(),
                               table->kerningPairs->get_Item(i)->get_secondGlyph());
        return codes;
    }
};

// Checks the packing arithmetic. For (65, 86) the right code contributes 86 * 65536 = 5636096, and
// adding 65 gives 5636161.
TEST_F(QLR_KerningTableTest, TheKeyPutsTheLeftGlyphLowAndTheRightGlyphHigh)
{
    // The second row is the smallest right code that sets the sign bit: 0x80000000 + 0x41 reads as
    // -2147483583. The last row fills all 32 bits, which reads as -1.
    const struct
    {
        uint32_t first, second;
        int32_t key;
    } cases[] = {
        {65, 86, 5636161},
        {0x41, 0x8000, -2147483583},
        {0, 0, 0},
        // The left code is not masked: a code above 16 bits carries into the right half.
        {0x10041, 0x1, 0x20041},
        {0xFFFF, 0xFFFF, -1},
    };
    for (const auto& c : cases)
    {
        QLR_KerningPairKey key{};
        key.Construct(c.first, c.second);
        EXPECT_EQ(key.key, c.key) << c.first << ", " << c.second;
        // The codes are kept in full beside the key, even where the key mixes their bits.
        EXPECT_EQ(key.firstGlyph, c.first);
        EXPECT_EQ(key.secondGlyph, c.second);
    }
}

// The duplicate test looks at the codes alone, so a different offset or a set of adjustments does
// not make a listed pair new.
TEST_F(QLR_KerningTableTest, APairListedAlreadyIsRefusedByBothAddsAndLeavesTheTable)
{
    QLR_KerningTable* table = QLR_KerningTable::New();
    const QLR_GlyphAdjustment left{1, 2, 3, 4};
    const QLR_GlyphAdjustment right{5, 6, 7, 8};
    EXPECT_EQ(table->AddPair(65, 86, -2.0f), 0);
    EXPECT_EQ(table->AddPair(65, 86, -9.0f), -1);
    // The pair was added with an offset, yet the adjusting add refuses it too, since both use the
    // same search.
    EXPECT_EQ(table->AddPairWithAdjustments(65, left, 86, right), -1);
    EXPECT_EQ(table->AddPair(86, 65, 1.0f), 0) << "the reversed pair is another pair";
    EXPECT_EQ(table->AddPairWithAdjustments(84, left, 111, right), 0);
    ASSERT_EQ(Codes(table), (std::vector<std::pair<uint32_t, uint32_t>>{{65, 86}, {86, 65}, {84, 111}}));
    EXPECT_EQ(table->kerningPairs->get_Item(0)->xOffset, -2.0f) << "the first pair is kept as it was";

    QLR_KerningPair* adjusted = table->kerningPairs->get_Item(2);
    EXPECT_EQ(adjusted->get_firstGlyphAdjustments().xAdvance, 3.0f);
    EXPECT_EQ(adjusted->get_secondGlyphAdjustments().yPlacement, 6.0f);
    // The adjusting add does not set the offset, so it stays at the zero of a new object.
    EXPECT_EQ(adjusted->xOffset, 0.0f);
    // Addition works field by field: 1 + 5, 2 + 6, 3 + 7 and 4 + 8.
    const QLR_GlyphAdjustment sum = QLR_GlyphAdjustment::op_Addition(left, right);
    EXPECT_EQ(std::vector<float>({sum.xPlacement, sum.yPlacement, sum.xAdvance, sum.yAdvance}),
              std::vector<float>({6, 8, 10, 12}));
}

// Follows one table through a run of edits, so each step depends on the list left by the step
// before.
TEST_F(QLR_KerningTableTest, EditingAddsFromTheLastRemovesTheFirstMatchAndChecksTheIndex)
{
    QLR_KerningTable* table = QLR_KerningTable::New();
    // On an empty table there is no last pair to copy, so a zero pair is appended.
    table->AddPairFromLast();
    ASSERT_EQ(Codes(table), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));
    EXPECT_EQ(table->kerningPairs->get_Item(0)->xOffset, 0.0f);

    table->AddPair(70, 71, -4.0f);
    // Gives the last pair an adjustment, so that the next add can show that the codes and the
    // offset are copied and the adjustments are not.
    table->kerningPairs->get_Item(1)->m_FirstGlyphAdjustments.xAdvance = 9.0f;
    table->AddPairFromLast();
    QLR_KerningPair* copy = table->kerningPairs->get_Item(2);
    EXPECT_EQ(Codes(table).back(), std::make_pair(70u, 71u));
    EXPECT_EQ(copy->xOffset, -4.0f);
    EXPECT_EQ(copy->get_firstGlyphAdjustments().xAdvance, 0.0f) << "adjustments are not copied";

    // The pair (70, 71) is now at positions 1 and 2, and removal takes position 1.
    table->RemovePair(70, 71);
    EXPECT_EQ(Codes(table), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {70, 71}}));
    EXPECT_EQ(table->kerningPairs->get_Item(1), copy) << "the first match went";
    // Removing a pair that is not listed changes nothing and raises nothing.
    table->RemovePair(1, 2);
    EXPECT_EQ(table->kerningPairs->get_Count(), 2);

    // With two pairs the valid positions are 0 and 1, so these are the nearest ones outside on
    // either side.
    for (int32_t index : {-1, 2})
        EXPECT_EQ(CorlibRaisedClassName([&] { table->RemovePairAt(index); }), "ArgumentOutOfRangeException");
    EXPECT_EQ(table->kerningPairs->get_Count(), 2);
    table->RemovePairAt(0);
    EXPECT_EQ(Codes(table), (std::vector<std::pair<uint32_t, uint32_t>>{{70, 71}}));
}

// Covers the empty table, the unsigned order, the stability of equal pairs and the replacement of
// the list object.
TEST_F(QLR_KerningTableTest, SortingIsByFirstThenSecondCodeAndKeepsEqualPairsInOrder)
{
    QLR_KerningTable* table = QLR_KerningTable::New();
    // Sorting nothing must neither fail nor add anything.
    table->SortPairs();
    EXPECT_EQ(table->kerningPairs->get_Count(), 0);

    QLR_KerningTable::Pairs* before = table->kerningPairs;
    for (auto [first, second] : std::vector<std::pair<uint32_t, uint32_t>>{{66, 1}, {65, 2}, {65, 1}, {0x8000, 0}})
        table->AddPair(first, second, 0.0f);
    // Two equal pairs, as older data may hold: the list order between them must survive.
    QLR_KerningPair* firstEqual = table->kerningPairs->get_Item(2);
    // Goes straight to the list because AddPair would refuse a second (65, 1). The offset of 5
    // tells it apart from the first.
    table->kerningPairs->Add(QuilloNew<QLR_KerningPair>(65u, 1u, 5.0f));
    table->SortPairs();
    EXPECT_NE(table->kerningPairs, before) << "a new list";
    EXPECT_EQ(Codes(table),
              (std::vector<std::pair<uint32_t, uint32_t>>{{65, 1}, {65, 1}, {65, 2}, {66, 1}, {0x8000, 0}}));
    // Equal pairs keep their order: the one added first, with offset 0, stays ahead of the one
    // with offset 5.
    EXPECT_EQ(table->kerningPairs->get_Item(0), firstEqual);
    EXPECT_EQ(table->kerningPairs->get_Item(1)->xOffset, 5.0f);
    EXPECT_EQ(before->get_Item(0)->get_firstGlyph(), 66u) << "the old list is left as it was";
}

// Checks that the advance alone is replaced and that the left glyph's placements and vertical
// advance survive.
TEST_F(QLR_KerningTableTest, TheLegacyOffsetBecomesTheLeftGlyphsAdvance)
{
    QLR_KerningTable* table = QLR_KerningTable::New();
    // Pair 0 has an advance of 7 and no offset; pair 1 has an offset of -3 and no adjustments.
    table->AddPairWithAdjustments(65, {1, 2, 7, 4}, 86, {0, 0, 0, 0});
    table->AddPair(84, 111, -3.0f);
    const struct
    {
        int32_t index;
        float xOffset;
        QLR_GlyphAdjustment left;
    } cases[] = {
        {1, -3.0f, {0, 0, -3, 0}},
        // An adjusted pair without an offset loses its advance to the zero offset.
        {0, 0.0f, {1, 2, 0, 4}},
    };
    for (const auto& c : cases)
    {
        QLR_KerningPair* pair = table->kerningPairs->get_Item(c.index);
        pair->ApplyLegacyOffset();
        const QLR_GlyphAdjustment left = pair->get_firstGlyphAdjustments();
        EXPECT_EQ(std::vector<float>({left.xPlacement, left.yPlacement, left.xAdvance, left.yAdvance}),
                  std::vector<float>({c.left.xPlacement, c.left.yPlacement, c.left.xAdvance, c.left.yAdvance}));
        EXPECT_EQ(pair->xOffset, c.xOffset) << "the offset itself stays";
    }
}
} // namespace
