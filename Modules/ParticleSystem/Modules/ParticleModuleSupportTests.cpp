/*
 * Pins down rules that module properties share: the ranges applied when fields are transferred or
 * written through a binding, the random values derived from a seed, and the conversion of written
 * floats and hashing of paths. The transfer tests pair a plain and a clamped form of one field
 * set; the plain one supplies streams with values out of range, and the clamped one must bring
 * them into range on a read, a write or a remap. Other tests call the helpers directly and compare
 * exact values.
 */
#include "Modules/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace ParticleModuleSupportTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One field through each clamping helper, or with Clamps false the same fields transferred
// plainly: what the stream holds.
template <bool Clamps> struct FieldSet
{
    MinMaxCurve nonNegative{kLabel};
    MinMaxCurve signedCurve{kLabel};
    MinMaxCurve sizeCurve{kLabel};
    float nonNegativeFloat = 0.0f;
    float unitFloat = 0.0f;
    float epsilonFloat = 0.0f;
    float durationFloat = 0.0f;
    int32_t nonNegativeInt = 0;
    int32_t zeroToTwo = 0;
    int32_t oneToFour = 0;
    int32_t positive = 0;

    // One name for both forms, since a tree and stream made from the plain one are read into the
    // clamped one.
    static const char* GetTypeString() { return "Clamped"; }
    template <typename T> void Transfer(T& transfer)
    {
        // Both branches must keep the same names, types and order, because bytes written through
        // one are read through the other. A field added here needs its twin below.
        if constexpr (Clamps)
        {
            TransferNonNegativeCurve(transfer, "nonNegative", nonNegative);
            TransferSignedCurve(transfer, "signedCurve", signedCurve);
            TransferSizeCurve(transfer, "sizeCurve", sizeCurve);
            TransferNonNegativeFloat(transfer, "nonNegativeFloat", nonNegativeFloat);
            TransferUnitFloat(transfer, "unitFloat", unitFloat);
            TransferFloatAtLeastEpsilon(transfer, "epsilonFloat", epsilonFloat);
            TransferDurationFloat(transfer, "durationFloat", durationFloat);
            TransferNonNegativeInt(transfer, "nonNegativeInt", nonNegativeInt);
            TransferIntZeroToTwo(transfer, "zeroToTwo", zeroToTwo);
            TransferIntOneToFour(transfer, "oneToFour", oneToFour);
            TransferPositiveInt(transfer, "positive", positive);
        }
        else
        {
            transfer.Transfer("nonNegative", nonNegative);
            transfer.Transfer("signedCurve", signedCurve);
            transfer.Transfer("sizeCurve", sizeCurve);
            transfer.Transfer("nonNegativeFloat", nonNegativeFloat);
            transfer.Transfer("unitFloat", unitFloat);
            transfer.Transfer("epsilonFloat", epsilonFloat);
            transfer.Transfer("durationFloat", durationFloat);
            transfer.Transfer("nonNegativeInt", nonNegativeInt);
            transfer.Transfer("zeroToTwo", zeroToTwo);
            transfer.Transfer("oneToFour", oneToFour);
            transfer.Transfer("positive", positive);
        }
    }
};
using Clamped = FieldSet<true>;
using Raw = FieldSet<false>;

// Gives each field a value its helper has to change, so that a skipped clamp is caught. Only
// nonNegative is put in a curve mode, so it also has a fast form to check.
template <typename Fields> void SetOutOfRange(Fields& c)
{
    c.nonNegative.Reset(kMinMaxCurveCurve, -2.0f);
    c.nonNegative.minScalar = -3.0f;
    c.signedCurve.Reset(kMinMaxCurveTwoConstants, 2.0e5f);
    c.signedCurve.minScalar = -3.0e5f;
    c.sizeCurve.Reset(kMinMaxCurveConstant, -1.0f);
    // NaN fails every ordered comparison, so simple bound checks can miss it. A float field must
    // turn it into 0, while the curve clamps keep it.
    c.nonNegativeFloat = kNaN;
    c.unitFloat = 1.5f;
    c.epsilonFloat = 0.0f;
    c.durationFloat = 1.0e9f;
    c.nonNegativeInt = -1;
    c.zeroToTwo = 7;
    c.oneToFour = 0;
    c.positive = -3;
}

// Apart from the NaN, each expected value is the nearest bound: 2.0e5 becomes 100000, 7 becomes 2,
// and 0 becomes 1 where the range starts at 1. The kind names the route the values took, so a
// failure tells which one missed a clamp.
void ExpectClamped(const Clamped& c, const char* kind)
{
    SCOPED_TRACE(kind);
    EXPECT_EQ(c.nonNegative.scalar, 0.0f);
    EXPECT_EQ(c.nonNegative.minScalar, 0.0f);
    // The fast form follows the clamped scalar.
    ASSERT_TRUE(c.nonNegative.IsOptimized());
    // A polynomial still built from the old scalar would give -2 here.
    EXPECT_EQ(c.nonNegative.GetMaxCurve()->polynomial.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(c.signedCurve.scalar, 100000.0f);
    EXPECT_EQ(c.signedCurve.minScalar, -100000.0f);
    EXPECT_EQ(c.sizeCurve.scalar, 0.0f);
    EXPECT_EQ(c.nonNegativeFloat, 0.0f);
    EXPECT_EQ(c.unitFloat, 1.0f);
    EXPECT_EQ(c.epsilonFloat, 0.0001f);
    EXPECT_EQ(c.durationFloat, 100000.0f);
    EXPECT_EQ(c.nonNegativeInt, 0);
    EXPECT_EQ(c.zeroToTwo, 2);
    EXPECT_EQ(c.oneToFour, 1);
    EXPECT_EQ(c.positive, 1);
}

// The bytes come from the plain form, so the bad values really are in the stream and only the
// reading side can correct them. Both readers get the same bytes; the checked one also takes the
// type tree.
TEST(ParticleModuleTransfer, StoredValuesOutOfRangeAreClampedByBothReaders)
{
    Raw raw;
    SetOutOfRange(raw);
    const Bytes bytes = InMemoryTransfer::WriteStream(raw);
    const TypeTree tree = InMemoryTransfer::BuildTree(raw);
    Clamped binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    ExpectClamped(binary, "binary");
    ExpectClamped(checked, "checked");
}

// The write streams the value it was given and leaves the clamped one in memory; a remap, which
// transfers nothing, clamps too.
// Each range clamp on both constants: below the lower bound gives it, above the upper gives that,
// a bound itself, -0.0 and NaN stay.
TEST(ParticleModuleTransfer, CurveRangeClamps)
{
    using Clamp = bool (*)(MinMaxCurve&);
    // Given by its bits, this is the float nearest 0.9999. The table below uses it both as a limit
    // and as an input that must stay.
    const float belowOne = std::bit_cast<float>(0x3f7ff972u);
    ASSERT_EQ(kParticleBelowOne, belowOne);
    struct Case
    {
        const char* name;
        Clamp clamp;
        float scalar, minScalar;
        float clampedScalar, clampedMinScalar;
    };
    const Case cases[] = {
        {"signed below", ClampMinMaxCurveSigned, -250000.0f, 3.0f, -100000.0f, 3.0f},
        {"signed above", ClampMinMaxCurveSigned, 1e30f, -1e30f, 100000.0f, -100000.0f},
        {"signed on bounds", ClampMinMaxCurveSigned, 100000.0f, -100000.0f, 100000.0f, -100000.0f},
        {"non-negative", ClampMinMaxCurveNonNegative, -1.0f, 2e5f, 0.0f, 100000.0f},
        {"unit", ClampMinMaxCurveUnit, 1.5f, -0.25f, 1.0f, 0.0f},
        {"to two", ClampMinMaxCurveToTwo, 2.5f, 2.0f, 2.0f, 2.0f},
        {"below one", ClampMinMaxCurveBelowOne, 1.0f, belowOne, belowOne, belowOne},
        {"negative zero kept", ClampMinMaxCurveNonNegative, -0.0f, -0.0f, -0.0f, -0.0f},
        {"NaN kept", ClampMinMaxCurveUnit, kNaN, kNaN, kNaN, kNaN},
    };
    for (const Case& c : cases)
    {
        // minScalar is clamped in the single-constant mode too, although the constant kernel does
        // not read it.
        for (uint16_t mode : {kMinMaxCurveConstant, kMinMaxCurveTwoConstants})
        {
            SCOPED_TRACE(testing::Message() << c.name << " mode " << mode);
            MinMaxCurve curve(kLabel);
            curve.Reset(mode, 0.5f);
            curve.scalar = c.scalar;
            curve.minScalar = c.minScalar;
            EXPECT_FALSE(c.clamp(curve)) << "constant modes have no polynomial form";
            EXPECT_FALSE(curve.IsOptimized());
            // Bits are compared because == takes -0.0 for 0.0 and is false for NaN against itself.
            EXPECT_EQ(std::bit_cast<uint32_t>(curve.scalar), std::bit_cast<uint32_t>(c.clampedScalar));
            EXPECT_EQ(std::bit_cast<uint32_t>(curve.minScalar), std::bit_cast<uint32_t>(c.clampedMinScalar));
        }
    }
}

// The polynomial form is rebuilt from the clamped scalar before minScalar is clamped, and every
// clamp rebuilds it, even when nothing moved.
TEST(ParticleModuleTransfer, CurveRangeClampRebuildsTheFastForm)
{
    MinMaxCurve curve(kLabel);
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    // A direct write leaves the polynomial as Reset built it for 1.0, so the 2.0 below can only
    // come from a rebuild.
    curve.scalar = 3.0f;
    ASSERT_TRUE(curve.IsOptimized());
    EXPECT_TRUE(ClampMinMaxCurveToTwo(curve));
    EXPECT_EQ(curve.GetMaxCurve()->polynomial.Evaluate(1.0f), 2.0f);

    const Keyframe half[2] = {Keyframe(0.0f, 0.5f), Keyframe(1.0f, 0.5f)};
    // The scalar is already 2, so the clamp moves nothing; 0.5 × 2 = 1 shows that the new keys
    // were picked up, where the old polynomial would still give 2.
    curve.GetOrCreateMaxCurve().curve.Assign(half, half + 2);
    EXPECT_TRUE(ClampMinMaxCurveToTwo(curve));
    EXPECT_EQ(curve.GetMaxCurve()->polynomial.Evaluate(1.0f), 1.0f) << "in range, still rebuilt";

    // Four keys have no polynomial form: the flag is cleared and the curve evaluates its keys.
    MinMaxCurve exact(kLabel);
    exact.Reset(kMinMaxCurveCurve, 1.0f);
    const Keyframe keys[4] = {Keyframe(0.0f, 0.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, 0.0f), Keyframe(1.0f, 1.0f)};
    exact.GetOrCreateMaxCurve().curve.Assign(keys, keys + 4);
    // False means that there is no fast form, not that the value was in range.
    EXPECT_FALSE(ClampMinMaxCurveUnit(exact));
    EXPECT_FALSE(exact.IsOptimized());
}

// A property write of either constant re-runs the field's whole clamp: the scalar is clamped and
// its fast form rebuilt on a minScalar write too, and NaN is kept.
TEST(ParticleModuleTransfer, PropertyWritesRunTheWholeClamp)
{
    ParticleSystemObject object;
    MinMaxCurve& curve = object.system.GetModules().inheritVelocityModule.m_Curve;
    const InheritVelocityModulePropertyBindings table;
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    // Out of range beforehand and not the target of the write below, whose index 2 reaches
    // minScalar; its clamping shows that the write covers both constants.
    curve.scalar = 3.0e5f;
    table.SetFloatValue(object.system, 2, -2.0e5f);
    EXPECT_EQ(curve.scalar, 100000.0f);
    EXPECT_EQ(curve.minScalar, -100000.0f);
    ASSERT_TRUE(curve.IsOptimized());
    EXPECT_EQ(curve.GetMaxCurve()->polynomial.Evaluate(1.0f), 100000.0f);
    table.SetFloatValue(object.system, 2, kNaN);
    EXPECT_TRUE(std::isnan(curve.minScalar));
}

TEST(ParticleModuleTransfer, WriteAndRemapClampTheValueHeld)
{
    Raw raw;
    SetOutOfRange(raw);
    // Two copies, because the write clamps the first one in memory and the remap needs values
    // still out of range.
    Clamped written, remapped;
    SetOutOfRange(written);
    SetOutOfRange(remapped);
    EXPECT_EQ(InMemoryTransfer::WriteStream(written), InMemoryTransfer::WriteStream(raw));
    ExpectClamped(written, "write");
    ReferenceRemapTransfer remap(0, false);
    remap.Transfer("Base", remapped);
    ExpectClamped(remapped, "remap");
}

TEST(ParticleModuleTransfer, TypeTreeNodesHaveTheHelpersTypeNames)
{
    Clamped clamped;
    const TypeTree tree = InMemoryTransfer::BuildTree(clamped);
    // Rows follow the order of the Transfer calls, as the loop steps through siblings and compares
    // by position; a field added to FieldSet needs a row here.
    const char* const expected[][2] = {{"nonNegative", "MinMaxCurve"},
                                       {"signedCurve", "MinMaxCurve"},
                                       {"sizeCurve", "MinMaxCurve"},
                                       {"nonNegativeFloat", "float"},
                                       {"unitFloat", "float"},
                                       {"epsilonFloat", "float"},
                                       {"durationFloat", "float"},
                                       {"nonNegativeInt", "int"},
                                       {"zeroToTwo", "int"},
                                       {"oneToFour", "int"},
                                       {"positive", "int"}};
    TypeTreeIterator child = tree.Root().Children();
    for (const auto& names : expected)
    {
        ASSERT_TRUE(child) << names[0];
        EXPECT_STREQ(child.GetName(), names[0]);
        EXPECT_STREQ(child.GetType(), names[1]);
        child = child.Next();
    }
    EXPECT_FALSE(child);
}

// A value is the low 23 bits of the output divided by 8388607: 6672364 / 8388607 = 0.7954079. The
// exact comparisons guard both the generator and this scaling.
TEST(ParticleRandom01, GivesTheWorkedValues)
{
    EXPECT_EQ(ParticleRandom01(0u, 0u), 0.58413965f);
    // The generator's first output for seed 3401255 has low bits 6672364.
    EXPECT_EQ(ParticleRandom01(0u, 3401255u), 0.795407891f);
    // Seed and constant only meet in their sum.
    EXPECT_EQ(ParticleRandom01(3401255u, 0u), ParticleRandom01(0u, 3401255u));
    float axes[3];
    ParticleRandom3(0u, 3401255u, axes);
    // The first axis equals the single-value form; the next draw moves the stream on, so the axes
    // of one property differ.
    EXPECT_EQ(axes[0], 0.795407891f);
    EXPECT_NE(axes[1], axes[0]);

    // The first input whose output has all 23 low bits set maps to exactly 1.
    uint32_t x = 0;
    // Rand is built anew from each x, matching the sum x + 0 used below. If outputs are spread
    // evenly, about one in 8 million qualifies, so the loop can take many steps.
    while ((Rand(x).Get() & 0x7FFFFFu) != 0x7FFFFFu)
        ++x;
    EXPECT_EQ(ParticleRandom01(x, 0u), 1.0f);
}

TEST(ParticleModulePropertyBindings, WrittenFloatsConvert)
{
    struct BoolCase
    {
        float value;
        bool expected;
    };
    // Up to 0.001 either side of zero reads as false, the limit itself included; NaN is false as
    // it lies beyond neither limit.
    const BoolCase bools[] = {{0.0f, false},   {0.001f, false}, {-0.001f, false}, {0.0011f, true},
                              {-0.002f, true}, {1.0f, true},    {kNaN, false}};
    for (const BoolCase& c : bools)
        EXPECT_EQ(ParticlePropertyBool(c.value), c.expected) << c.value;

    struct IntCase
    {
        float value;
        int32_t expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The fraction is dropped toward zero, so -2.9 gives -2 and not -3. Values beyond int32, whose
    // plain cast would be undefined, stop at its ends; 2147483520 is the largest float below 2^31
    // and must pass unchanged.
    const IntCase ints[] = {{2.9f, 2},
                            {-2.9f, -2},
                            {kNaN, 0},
                            {3.0e9f, INT32_MAX},
                            {-3.0e9f, INT32_MIN},
                            {inf, INT32_MAX},
                            {-inf, INT32_MIN},
                            {2147483520.0f, 2147483520}};
    for (const IntCase& c : ints)
        EXPECT_EQ(ParticlePropertyInt(c.value), c.expected) << c.value;
}

// The casts compare bits, whatever the sign of the returned type: 0xCBF43926 has its top bit set
// and would be negative as an int32. It is the usual CRC-32 check value for the digits 1 to 9, so
// it pins the variant of the hash.
TEST(ParticleModulePropertyBindings, KeysAreTheCrc32OfThePath)
{
    EXPECT_EQ(static_cast<uint32_t>(HashParticlePropertyPath("looping")), 0x372B461Du);
    EXPECT_EQ(HashParticlePropertyPath(""), 0);
    EXPECT_EQ(static_cast<uint32_t>(HashParticlePropertyPath("123456789")), 0xCBF43926u);
}
} // namespace

} // namespace ParticleModuleSupportTests
