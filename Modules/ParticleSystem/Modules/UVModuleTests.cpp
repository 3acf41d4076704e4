/*
 * Checks the texture-sheet module from its stored fields to the frame positions it computes.
 * Storage tests send out-of-range values through both readers; position tests fill a store with
 * chosen ages and seeds, run Update into a padded buffer and compare with hand-worked numbers or
 * with a scalar calculation made one particle at a time. The last test writes the curve scalars
 * through the animation bindings and reads back what the clamp left.
 */
#include "Modules/ParticleSystem/Modules/UVModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace UVModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
using Owner = ModuleOwner<UVModule>;

TEST(UVModule, ResetGivesTheRampAndOneNullSprite)
{
    Owner source;
    UVModule& m = source.module;
    EXPECT_EQ(m.frameOverTime.GetMode(), kMinMaxCurveCurve);
    EXPECT_EQ(m.frameOverTime.scalar, 0.9999f);
    ASSERT_NE(m.frameOverTime.GetMaxCurve(), nullptr);
    // The default curve is a ramp with two keys, scaled by 0.9999.
    EXPECT_EQ(m.frameOverTime.GetMaxCurve()->curve.GetKeyCount(), 2);
    EXPECT_EQ(m.startFrame.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(m.uvChannelMask, -1);
    EXPECT_TRUE(m.randomRow);
    ASSERT_EQ(m.sprites.size(), 1u);
    EXPECT_EQ(m.sprites[0].sprite, kInstanceIDNone);

    // A longer list keeps its first entry as it is.
    m.sprites[0].sprite = InstanceID(8);
    // With two entries the reset has to shrink the list, which must not disturb the first sprite.
    m.sprites.push_back({InstanceID(9)});
    m.ResetToDefaults();
    ASSERT_EQ(m.sprites.size(), 1u);
    EXPECT_EQ(m.sprites[0].sprite, InstanceID(8));

    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    // The order is part of the format, since the plain stream is read back without the tree. The
    // frame list and the texture flag are drawing state and do not appear.
    EXPECT_EQ(
        ModuleFieldNames(tree),
        (std::vector<std::string>{"enabled", "mode", "frameOverTime", "startFrame", "tilesX", "tilesY", "animationType",
                                  "rowIndex", "cycles", "uvChannelMask", "flipU", "flipV", "randomRow", "sprites"}));
}

TEST(UVModule, StoredValuesAreClampedInEveryReader)
{
    Owner source;
    UVModule& m = source.module;
    m.tilesX = 0;
    m.tilesY = -3;
    m.cycles = 0.5f;
    m.flipU = 1.5f;
    m.flipV = -1.0f;
    m.mode = 7;
    m.animationType = -3;
    // Stays 9 in all three results although tilesY becomes 1: Transfer does not limit the row,
    // CheckConsistency does.
    m.rowIndex = 9;
    m.uvChannelMask = 5;
    m.randomRow = false;
    // Both ends of the pair are out of range, one on each side: 2 comes back as 0.9999 and -1 as
    // 0.
    m.frameOverTime.Reset(kMinMaxCurveTwoConstants, 2.0f);
    m.frameOverTime.minScalar = -1.0f;
    m.sprites[0].sprite = InstanceID(12);
    m.sprites.push_back({InstanceID(14)});
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    // The source is checked along with the two copies because writing clamps the module's own
    // fields.
    for (const Owner* read : {&source, &binary, &checked})
    {
        const UVModule& r = read->module;
        EXPECT_EQ(r.tilesX, 1);
        EXPECT_EQ(r.tilesY, 1);
        EXPECT_EQ(r.cycles, 1.0f);
        EXPECT_EQ(r.flipU, 1.0f);
        EXPECT_EQ(r.flipV, 0.0f);
        EXPECT_EQ(r.mode, 1);
        EXPECT_EQ(r.animationType, 0);
        EXPECT_EQ(r.rowIndex, 9);
        EXPECT_EQ(r.uvChannelMask, 5);
        EXPECT_FALSE(r.randomRow);
        EXPECT_EQ(r.frameOverTime.scalar, 0.9999f);
        EXPECT_EQ(r.frameOverTime.minScalar, 0.0f);
        ASSERT_EQ(r.sprites.size(), 2u);
        EXPECT_EQ(r.sprites[1].sprite, InstanceID(14));
    }
}

// Rows past the end go to the last one and negative rows to the first: of 4 rows, 9 gives 3 and -2
// gives 0. A sheet with one row leaves only 0.
TEST(UVModule, ConsistencyKeepsTheRowInsideTheSheet)
{
    const struct
    {
        int32_t row, tilesY, expected;
    } cases[] = {{9, 4, 3}, {-2, 4, 0}, {2, 4, 2}, {0, 1, 0}};
    for (const auto& c : cases)
    {
        UVModule m{MemLabelId(kMemParticles)};
        m.rowIndex = c.row;
        m.tilesY = c.tilesY;
        m.CheckConsistency();
        EXPECT_EQ(m.rowIndex, c.expected) << c.row;
    }
}

// Particles of the given ages in percent, seeds i * 7919 + 3.
void FillAges(ParticleStore& store, const std::vector<float>& ages)
{
    FillParticles(store, ages.size());
    for (size_t i = 0; i < ages.size(); ++i)
    {
        store.agePercent[i] = ages[i];
        // Seeds 3, 7922, 15841 and so on, fixed so that the random draws repeat from run to run
        // and differ between particles.
        store.randomSeed[i] = static_cast<uint32_t>(i * 7919u + 3u);
    }
}

// Update writes whole groups of four, so the buffer is rounded up: five particles need eight
// entries. The fill of -1 lies outside the range of positions and would expose an entry that was
// not written.
std::vector<float> Positions(const UVModule& m, const ParticleStore& store)
{
    std::vector<float> out((store.GetParticleCount() + 3) / 4 * 4, -1.0f);
    m.Update(store, out.data());
    return out;
}

TEST(UVModule, WholeSheetPositions)
{
    struct Case
    {
        const char* name;
        float cycles;
        uint16_t startMode;
        float start, startMin;
        uint16_t frameMode;
        float frame;
        std::vector<float> ages, expected;
    };
    // Each expected value is the fraction of start + cycles × frame. Two cycles at 75 percent give
    // 2 × 0.9999 × 0.75 = 1.49985, so 0.49985. The constant pair gives 0.5 + 0.9999 = 1.4999, so
    // 0.4999 at any age. For -2^-26 the floor is -1, and the sum 1 - 2^-26 is nearer to 1 than to
    // the next smaller float. In the last case both start constants are 0.25, so the random draw
    // cannot change the result.
    const Case cases[] = {
        // The defaults: the last frame still shows at the end of life (frames 0, 7, 15 of 16).
        {"defaults", 1, kMinMaxCurveConstant, 0, 0, kMinMaxCurveCurve, 0.9999f, {0, 50, 100}, {0, 0.49995f, 0.9999f}},
        {"two cycles", 2, kMinMaxCurveConstant, 0, 0, kMinMaxCurveCurve, 0.9999f, {75}, {0.49985f}},
        {"constant pair", 1, kMinMaxCurveConstant, 0.5f, 0, kMinMaxCurveConstant, 0.9999f, {0, 80}, {0.4999f, 0.4999f}},
        // A negative start wraps: -0.25 gives 0.75.
        {"negative wraps", 1, kMinMaxCurveConstant, -0.25f, 0, kMinMaxCurveConstant, 0.0f, {10}, {0.75f}},
        {"negative below 2^-25 rounds to 1",
         1,
         kMinMaxCurveConstant,
         -0x1p-26f,
         0,
         kMinMaxCurveConstant,
         0.0f,
         {10},
         {1.0f}},
        {"constant start, constant frames",
         1,
         kMinMaxCurveTwoConstants,
         0.25f,
         0.25f,
         kMinMaxCurveCurve,
         0.5f,
         {50},
         {0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UVModule m{MemLabelId(kMemParticles)};
        m.cycles = c.cycles;
        m.startFrame.Reset(c.startMode, c.start);
        m.startFrame.minScalar = c.startMin;
        m.frameOverTime.Reset(c.frameMode, c.frame);
        ParticleStore store{MemLabelId(kMemParticles)};
        FillAges(store, c.ages);
        const std::vector<float> out = Positions(m, store);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(out[i], c.expected[i]) << i;
    }
    // On a 4 x 4 sheet the defaults' positions are frames 0, 7 and 15.
    UVModule m{MemLabelId(kMemParticles)};
    ParticleStore store{MemLabelId(kMemParticles)};
    FillAges(store, {0, 50, 100});
    const std::vector<float> out = Positions(m, store);
    EXPECT_EQ(static_cast<int>(out[0] * 16.0f), 0);
    // 0.49995 × 16 is 7.9992, which truncates to 7; a ramp up to exactly 1 would give 8 here and
    // wrap to 0 at the end of life.
    EXPECT_EQ(static_cast<int>(out[1] * 16.0f), 7);
    EXPECT_EQ(static_cast<int>(out[2] * 16.0f), 15);
}

// The exact reference: every step rounded on its own, per particle.
float ReferenceFloor(float v)
{
    // The cast cuts towards zero, so negative fractions need the correction: -0.25 becomes 0,
    // which is above it, and the result is -1. Only values within the 32-bit integer range may be
    // passed; here they stay near 3 at most, from 0.3 + 3 × 0.9.
    const float k = static_cast<float>(static_cast<int32_t>(v));
    return k > v ? k - 1.0f : k;
}

// Runs all 25 pairs of curve kinds through three families: whole sheet, sprite mode and single
// row. Each pair selects its own instance of the kernel, so a mistake in one combination would not
// show in another.
TEST(UVModule, EveryCurveKindPairMatchesTheScalarReference)
{
    const auto configure = [](MinMaxCurve& curve, int kind, float scalar)
    {
        switch (kind)
        {
        case 0: curve.Reset(kMinMaxCurveConstant, scalar); break;
        case 1:
            curve.Reset(kMinMaxCurveTwoConstants, scalar);
            // The lower constant differs from the upper one, so a missing or wrong random draw
            // changes the result.
            curve.minScalar = scalar * 0.25f;
            break;
        case 2: curve.Reset(kMinMaxCurveCurve, scalar); break;
        case 3: curve.Reset(kMinMaxCurveTwoCurves, scalar); break;
        default: SetFourKeyRamp(curve, scalar); break; // no fast form: the generic kind
        }
    };
    for (int family = 0; family < 3; ++family)
        for (int fk = 0; fk < 5; ++fk)
            for (int sk = 0; sk < 5; ++sk)
            {
                SCOPED_TRACE(testing::Message() << "family " << family << " f " << fk << " s " << sk);
                UVModule m{MemLabelId(kMemParticles)};
                configure(m.frameOverTime, fk, 0.9f);
                configure(m.startFrame, sk, 0.3f);
                m.cycles = 3.0f;
                m.mode = family == 1 ? UVModule::kModeSprites : UVModule::kModeGrid;
                m.animationType = family == 2 ? UVModule::kAnimationSingleRow : UVModule::kAnimationWholeSheet;
                m.tilesX = 4;
                m.tilesY = 3;
                // Alternates with the pair, so that the random-row and the fixed-row branch both
                // run: 13 pairs take the first and 12 the second.
                m.randomRow = (fk + sk) % 2 == 0;
                m.rowIndex = 1;
                ParticleStore store{MemLabelId(kMemParticles)};
                // Seven particles make one full group of four and one partial group.
                FillAges(store, {0, 12.5f, 33, 50, 71, 99.9f, 100});
                const std::vector<float> out = Positions(m, store);
                ASSERT_EQ(out.size(), 8u);
                for (size_t i = 0; i < 8; ++i)
                {
                    // Entry 7 has no particle of its own and must repeat the last one, number 6.
                    const size_t p = std::min<size_t>(i, 6);
                    const uint32_t seed = store.randomSeed[p];
                    const float f = m.frameOverTime.Evaluate(store.agePercent[p] * 0.01f,
                                                             ParticleRandom01(seed, UVModule::kFrameOverTimeSalt));
                    // The start frame is taken at time 0 whatever the particle's age, and has its
                    // own salt so that its draw is independent of the frame curve's.
                    const float s = m.startFrame.Evaluate(0.0f, ParticleRandom01(seed, UVModule::kStartFrameSalt));
                    const float v = s + m.cycles * f;
                    float expected = v - ReferenceFloor(v);
                    if (family == 2)
                    {
                        // Written in the same steps as the kernel, to round alike: 4 × (1 / 12) is
                        // one third of the sheet. A draw of 0.5 gives floor(1.5) = 1, so the row
                        // starts at one third.
                        const float rowSize = 4.0f * (1.0f / (4.0f * 3.0f));
                        const float start =
                            m.randomRow ? ReferenceFloor(3.0f * ParticleRandom01(seed, UVModule::kRowSalt)) * rowSize
                                        : std::floor(3.0f * (rowSize * 1.0f)) * rowSize;
                        // The width is (start + rowSize) - start and not plain rowSize, because
                        // the kernel computes it so and the two can differ in the last bits.
                        expected = start + expected * ((start + rowSize) - start);
                    }
                    EXPECT_NEAR(out[i], expected, 2e-6f) << i;
                }
            }
}

// On a 4 x 4 sheet row r covers the frames 4r to 4r + 3. Row 9 is held at row 3, frames 12 to 15,
// and row -1 at row 0.
TEST(UVModule, SingleRowFramesStayInTheirRow)
{
    const struct
    {
        const char* name;
        int32_t rowIndex;
        int firstFrame;
    } cases[] = {{"row 2", 2, 8}, {"row 9 before the check", 9, 12}, {"negative row", -1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UVModule m{MemLabelId(kMemParticles)};
        m.animationType = UVModule::kAnimationSingleRow;
        m.tilesX = 4;
        m.tilesY = 4;
        // CheckConsistency is deliberately not called, so the limit seen here is the one Update
        // applies itself.
        m.rowIndex = c.rowIndex;
        m.randomRow = false;
        ParticleStore store{MemLabelId(kMemParticles)};
        FillAges(store, {0, 30, 60, 99, 100});
        const std::vector<float> out = Positions(m, store);
        ASSERT_EQ(out.size(), 8u); // five particles write eight entries
        for (size_t i = 0; i < 8; ++i)
        {
            const int frame = static_cast<int>(out[i] * 16.0f);
            EXPECT_GE(frame, c.firstFrame) << i;
            EXPECT_LE(frame, c.firstFrame + 3) << i;
        }
        // At age 0 the default ramp is 0, so the particle shows the first tile of its row exactly.
        EXPECT_FLOAT_EQ(out[0], c.firstFrame / 16.0f);
    }
}

TEST(UVModule, RandomValuesFollowTheSeed)
{
    UVModule m{MemLabelId(kMemParticles)};
    m.animationType = UVModule::kAnimationSingleRow;
    m.tilesX = 4;
    m.tilesY = 4;
    m.startFrame.Reset(kMinMaxCurveTwoConstants, 0.9f);
    ParticleStore store{MemLabelId(kMemParticles)};
    // Equal ages leave the seed as the only difference. The third particle then gets the first
    // one's seed and must match it in both random row and random start.
    FillAges(store, {40, 40, 40});
    store.randomSeed[2] = store.randomSeed[0];
    const std::vector<float> out = Positions(m, store);
    EXPECT_EQ(out[0], out[2]);
    EXPECT_NE(out[0], out[1]);
}

TEST(UVModulePropertyBindings, FrameScalarsStayWithinOnePass)
{
    ParticleSystemObject object;
    UVModule& module = object.system.GetModules().uvModule;
    UVModulePropertyBindings table;
    ExpectTableEntries(table,
                       {"UVModule.enabled", "UVModule.frameOverTime.scalar", "UVModule.frameOverTime.minScalar",
                        "UVModule.startFrame.scalar", "UVModule.startFrame.minScalar"},
                       {0});
    // Values are clamped to 0 to 0.9999 after each write. Entry 0 is a flag written as a float:
    // 0.0005 is close enough to zero to count as off, while -0.002 counts as on, so the sign does
    // not matter. That write comes last and leaves the module enabled.
    const struct
    {
        uint32_t index;
        float value, readBack;
    } writes[] = {{1, 2.0f, 0.9999f}, {1, -1.0f, 0.0f},   {2, 0.5f, 0.5f},   {3, 1.5f, 0.9999f},
                  {4, -3.0f, 0.0f},   {0, 0.0005f, 0.0f}, {0, -0.002f, 1.0f}};
    for (const auto& w : writes)
    {
        table.SetFloatValue(object.system, w.index, w.value);
        EXPECT_FLOAT_EQ(table.GetFloatValue(object.system, w.index), w.readBack) << w.index;
    }
    EXPECT_TRUE(module.enabled);
    // Index 5 is one past the last entry and reads as 0.
    EXPECT_EQ(table.GetFloatValue(object.system, 5), 0.0f);
}
} // namespace

} // namespace UVModuleTests
