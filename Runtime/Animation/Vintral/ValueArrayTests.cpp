/*
 * Checks the layout of value, flag and weight arrays and the operations over them, using tiny
 * inputs whose results can be worked out by hand. A test lists entry kinds in a Constant, sizes
 * one or more Output bundles from it, writes a few elements, runs an operation and compares single
 * elements. Memory comes from a RecordingAllocator, whose request log the layout tests read for
 * block sizes, alignment and leaks. The allocator has to be declared before the Constant and
 * Output objects, which keep a reference to it and release through it in their destructors. A
 * fresh Output has its mask fully set and its written flags clear, so a test that blends a layer
 * must set the layer's written flags first.
 */
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace ValueArrayTests
{

using namespace vintral;
using memory::RecordingAllocator;

namespace
{
// A constant with one entry per listed kind, indices counted per kind.
struct Constant
{
    // Builds the entries in list order with IDs 100, 101 and so on, and gives each the next free
    // index of its own kind. The list float, float, integer yields the indices 0, 1, 0.
    Constant(RecordingAllocator& allocator, std::initializer_list<uint32_t> kinds)
        : allocator(allocator), constant(NewValueArrayConstant(kLastType, uint32_t(kinds.size()), allocator))
    {
        // Indexed by the kind's numeric value without a check, so a listed kind must be below 16.
        uint32_t perKind[16] = {};
        uint32_t i = 0;
        for (uint32_t kind : kinds)
        {
            ValueConstant& entry = constant->m_ValueArray[i];
            entry.m_ID = 100 + i;
            entry.m_Type = kind;
            // Counts by kind, not by storage slot. Triggers and bools share the bool slot yet are
            // counted apart here, so a list with one of each gives both index 0; a test that reads
            // them through their entries has to correct the index by hand.
            entry.m_Index = perKind[kind]++;
            ++i;
        }
    }
    ~Constant() { FreeValueArrayConstant(constant, allocator); }
    // Held by reference and used again in the destructor, so the allocator must outlive this
    // object.
    RecordingAllocator& allocator;
    ValueArrayConstant* constant;
};

// The value array, written flags, mask and weights of one playable output over one constant.
struct Output
{
    // The constant is needed only during construction, to size the four arrays; no reference to it
    // is kept. Tests also rely on the initial contents: identity rotations, unit scales, and zeros
    // for the other values, the written flags and the weights.
    Output(RecordingAllocator& allocator, const ValueArrayConstant& constant)
        : allocator(allocator), values(NewValueArray(constant, allocator)),
          written(NewValueFlagArray(constant, allocator)), mask(NewValueFlagArray(constant, allocator)),
          weights(NewValueWeightArray(constant, allocator))
    {
        // Everything takes part by default; a test clears just the mask bytes it wants left out.
        SetAllFlags(*mask, 1);
    }
    ~Output()
    {
        FreeValueWeightArray(weights, allocator);
        FreeValueFlagArray(mask, allocator);
        FreeValueFlagArray(written, allocator);
        FreeValueArray(values, allocator);
    }
    RecordingAllocator& allocator;
    ValueArray* values;
    ValueFlagArray* written;
    ValueFlagArray* mask;
    ValueWeightArray* weights;
};

// Compares lane by lane with an absolute tolerance. A quaternion and its negation count as
// different although they are the same rotation, so callers also pin down the sign.
void ExpectNear4(const float4& a, const float4& b, float tolerance)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "lane " << i;
}
} // namespace

// Pins the single-block layout: a 96-byte record, then the four-lane vectors, floats, integers and
// bools with no gaps. Code that computes slot addresses or releases the array by its record
// pointer depends on this.
TEST(ValueArrayMemory, OneBlockIsUsedExactlyWithTheInitialValues)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kPositionType, kQuaternionType, kScaleType, kFloatType, kFloatType, kIntType, kBoolType,
                           kTriggerType, kBoolType, 2, 5});
    // Taken after the Constant has made its own requests, so that the difference below counts the
    // value array's alone.
    const size_t before = allocator.requests.size();
    ValueArray* values = NewValueArray(*c.constant, allocator);
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(allocator.requests.size(), before + 1);
    const auto& block = allocator.requests.back();
    EXPECT_EQ(block.alignment, 64u);
    // Three vectors take 48 bytes, two floats and one integer 12, and the two bools plus the
    // trigger 3, so the block is 96 + 48 + 12 + 3 = 159 bytes. The entries of kinds 2 and 5 add
    // nothing.
    EXPECT_EQ(block.size, 96u + 16 * 3 + 4 * 3 + 3);
    // The record sits at the start of the block, so the values need no release of their own.
    EXPECT_EQ(static_cast<void*>(values), block.block);
    const uint8_t* base = static_cast<const uint8_t*>(block.block);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(values->m_PositionValues.Get()), base + 96);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(values->m_FloatValues.Get()), base + 96 + 48);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(values->m_IntValues.Get()), base + 96 + 48 + 8);
    // Three bools in three bytes after the integers, ending the block.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(values->m_BoolValues.Get()), base + 96 + 48 + 12);
    EXPECT_EQ(values->m_BoolCount, 3u);
    EXPECT_EQ(values->m_FloatCount, 2u);
    EXPECT_EQ(values->m_PositionValues[0], float4(0, 0, 0, 0));
    EXPECT_EQ(values->m_QuaternionValues[0], float4(0, 0, 0, 1));
    // Scales start at one, not zero, and their unused fourth lane at 0, as in positions. The exact
    // comparison covers that lane too.
    EXPECT_EQ(values->m_ScaleValues[0], float4(1, 1, 1, 0));
    EXPECT_EQ(values->m_FloatValues[1], 0.0f);
    EXPECT_FALSE(values->m_BoolValues[2]);
    FreeValueArray(values, allocator);
    // Releasing null must be accepted and do nothing harmful.
    FreeValueArray(nullptr, allocator);
}

// Covers the arrays with no payload. Slots without elements must be null instead of pointing at
// the end of the record, and a trigger alone must still get a byte in the bool slot.
TEST(ValueArrayMemory, EmptyAndTriggerOnlyConstants)
{
    RecordingAllocator allocator;
    struct Case
    {
        std::initializer_list<uint32_t> kinds;
        uint32_t bools;
    };
    for (const Case& test : {Case{{}, 0u}, Case{{kTriggerType, kTriggerType}, 2u}})
    {
        Constant c(allocator, test.kinds);
        const size_t before = allocator.requests.size();
        ValueArray* values = NewValueArray(*c.constant, allocator);
        ValueFlagArray* flags = NewValueFlagArray(*c.constant, allocator);
        ValueWeightArray* weights = NewValueWeightArray(*c.constant, allocator);
        // One block for the values, the bare records for flags and weights.
        EXPECT_EQ(allocator.requests.size(), before + 3);
        EXPECT_EQ(allocator.requests[before].size, 96u + test.bools);
        EXPECT_EQ(values->m_BoolCount, test.bools);
        EXPECT_EQ(values->m_PositionCount + values->m_FloatCount + values->m_IntCount, 0u);
        EXPECT_TRUE(values->m_PositionValues.IsNull());
        EXPECT_EQ(values->m_BoolValues.IsNull(), test.bools == 0);
        // Flags and weights have no storage for triggers, so even the case with two triggers
        // leaves them without a payload.
        EXPECT_TRUE(flags->m_PositionValues.IsNull());
        EXPECT_TRUE(weights->m_PositionValues.IsNull());
        FreeValueWeightArray(weights, allocator);
        FreeValueFlagArray(flags, allocator);
        FreeValueArray(values, allocator);
    }
    // Checked after the loop, when each round's Constant has been destroyed as well; within the
    // loop its own blocks would still be live.
    EXPECT_EQ(allocator.LiveCount(), 0u);
    EXPECT_EQ(allocator.unknownReleases, 0);
}

// Weights are laid out in the block in the same order as flags, but the record holds the integer
// and float slots the other way round. Code that walks both records by position instead of by
// member name would pair float weights with integer flags.
TEST(ValueArrayMemory, WeightArraySwapsTheFloatAndIntegerSlots)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kIntType, kFloatType, kFloatType, kScaleType});
    ValueWeightArray* weights = NewValueWeightArray(*c.constant, allocator);
    ValueFlagArray* flags = NewValueFlagArray(*c.constant, allocator);
    // Weights: scales, floats, integers in the block; the block starts at slot 0 even though
    // it holds no positions, so that releasing slot 0's target releases all.
    const float* wBlock = weights->m_PositionValues.Get();
    EXPECT_EQ(weights->m_ScaleValues.Get(), wBlock);
    // One scale weight comes first, so the two floats start at element 1 and the integer at
    // element 3. The flags below use the same offsets, in bytes.
    EXPECT_EQ(weights->m_FloatValues.Get(), wBlock + 1);
    EXPECT_EQ(weights->m_IntValues.Get(), wBlock + 3);
    EXPECT_EQ(weights->m_IntCount, 1u);
    EXPECT_EQ(weights->m_FloatCount, 2u);
    // Fixes the place of the integer count inside the weight record at byte 48; reordering the
    // members would fail here.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&weights->m_IntCount) - reinterpret_cast<const uint8_t*>(weights), 48);
    const uint8_t* fBlock = flags->m_PositionValues.Get();
    EXPECT_EQ(flags->m_FloatValues.Get(), fBlock + 1);
    EXPECT_EQ(flags->m_IntValues.Get(), fBlock + 3);
    FreeValueFlagArray(flags, allocator);
    FreeValueWeightArray(weights, allocator);
    FreeValueFlagArray(nullptr, allocator);
    FreeValueWeightArray(nullptr, allocator);
    // Both payloads must be gone although they hold no positions, which shows that the release
    // goes through slot 0's pointer.
    EXPECT_EQ(allocator.LiveCount(), 2u); // the constant's record and entries
}

TEST(ValueArrayMemory, ConstantsAndLookups)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kFloatType, kFloatType, kIntType});
    c.constant->m_ValueArray[0].m_ID = 7;
    c.constant->m_ValueArray[1].m_ID = 9;
    // A duplicate of the ID above: the lookup must return the first match, entry 1, and not entry
    // 2.
    c.constant->m_ValueArray[2].m_ID = 9;
    EXPECT_EQ(LookupValueIndexByID(c.constant, 9), 1);
    EXPECT_EQ(LookupValueIndexByID(c.constant, 7), 0);
    EXPECT_EQ(LookupValueIndexByID(c.constant, 8), -1);
    EXPECT_EQ(LookupValueIndexByID(nullptr, 7), -1);

    // The count passed in limits the clone, so the integer entry is dropped and the two floats
    // keep their IDs and indices.
    ValueArrayConstant* clone = CloneValueArrayConstant(*c.constant, 2, allocator);
    ASSERT_EQ(clone->m_Count, 2u);
    EXPECT_EQ(clone->m_ValueArray[1].m_ID, 9u);
    EXPECT_EQ(clone->m_ValueArray[1].m_Index, 1u);
    ValueArray* floats = NewFloatValueArray(*c.constant, allocator);
    EXPECT_EQ(floats->m_FloatCount, 2u);
    EXPECT_EQ(floats->m_IntCount, 0u);
    // Only the two floats get storage, 8 bytes after the record; the integer entry of the same
    // constant is ignored.
    EXPECT_EQ(allocator.requests.back().size, 96u + 8);
    FreeValueArray(floats, allocator);
    FreeValueArrayConstant(clone, allocator);
    FreeValueArrayConstant(nullptr, allocator);
    ValueArrayConstant* empty = NewValueArrayConstant(kFloatType, 0, allocator);
    // With no entries the pointer stays null, and releasing such a constant has to cope with that.
    EXPECT_TRUE(empty->m_ValueArray.IsNull());
    FreeValueArrayConstant(empty, allocator);
}

// The usual order of the mixer: accumulate the inputs first, then complete once. Completion reads
// the summed weights to find what is missing, here 1 - 0.3 = 0.7, and takes that share from the
// defaults.
TEST(ValueArrayOperations, AccumulateThenCompleteWithDefaults)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kPositionType, kQuaternionType, kFloatType, kIntType});
    Output input(allocator, *c.constant), defaults(allocator, *c.constant), out(allocator, *c.constant);
    input.values->m_PositionValues[0] = float3(10, 20, 30);
    input.values->m_FloatValues[0] = 5.0f;
    defaults.values->m_PositionValues[0] = float3(1, 2, 3);
    defaults.values->m_FloatValues[0] = 2.0f;
    const float q = std::sqrt(0.5f);
    input.values->m_QuaternionValues[0] = float4(q, 0, 0, q);

    AccumulateWeighted(*input.values, *input.mask, *out.values, *out.written, *out.weights, 0.3f);
    CompleteWithDefaults(defaults.values, *input.mask, *out.weights, *out.values);
    // Position x is 0.3 x 10 + 0.7 x 1 = 3.7, and y and z give 7.4 and 11.1. The float below is
    // 1.5 + 1.4 = 2.9.
    ExpectNear4(out.values->m_PositionValues[0], float4(0.3f * 10 + 0.7f, 0.3f * 20 + 1.4f, 0.3f * 30 + 2.1f, 0),
                1e-5f);
    EXPECT_NEAR(out.values->m_FloatValues[0], 0.3f * 5 + 0.7f * 2, 1e-6f);
    // Only the length is checked: a weighted sum of quaternions is shorter than one until
    // completion normalizes it.
    EXPECT_NEAR(Dot4(out.values->m_QuaternionValues[0], out.values->m_QuaternionValues[0]), 1.0f, 1e-5f);
    EXPECT_EQ(out.written->m_FloatValues[0], 1);
}

// The inputs q and -q are the same rotation, but a plain sum 0.5 q - 0.5 q is zero and would end
// as the identity. Accumulation therefore has to flip an input that points away from the sum so
// far.
TEST(ValueArrayOperations, OppositeRotationsStayInOneHemisphere)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kQuaternionType});
    Output a(allocator, *c.constant), b(allocator, *c.constant), out(allocator, *c.constant);
    const float4 q = QuatNormalize(float4(0.2f, 0.4f, 0.1f, 0.9f));
    a.values->m_QuaternionValues[0] = q;
    b.values->m_QuaternionValues[0] = -q;
    AccumulateWeighted(*a.values, *a.mask, *out.values, *out.written, *out.weights, 0.5f);
    AccumulateWeighted(*b.values, *b.mask, *out.values, *out.written, *out.weights, 0.5f);
    // Null defaults skip the filling of missing weight but not the normalization, which rotations
    // still need.
    CompleteWithDefaults(nullptr, *a.mask, *out.weights, *out.values);
    // The sign follows the first input: q is expected, and -q would fail.
    ExpectNear4(out.values->m_QuaternionValues[0], q, 1e-5f);
}

// Dividing a zero quaternion by its length would give NaN in every lane, so normalization needs
// the identity as its way out. The comparison is exact because nothing is computed in that case.
TEST(ValueArrayOperations, ZeroRotationNormalizesToTheIdentity)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kQuaternionType});
    Output in(allocator, *c.constant), out(allocator, *c.constant);
    in.values->m_QuaternionValues[0] = float4(0, 0, 0, 0);
    AccumulateWeighted(*in.values, *in.mask, *out.values, *out.written, *out.weights, 1.0f);
    CompleteWithDefaults(nullptr, *in.mask, *out.weights, *out.values);
    EXPECT_EQ(out.values->m_QuaternionValues[0], float4(0, 0, 0, 1));
}

TEST(ValueArrayOperations, IntegersTakeTheHeaviestInputTheEarlierOnATie)
{
    struct Case
    {
        float first, second;
        int32_t expected;
    };
    // The second input wins only when strictly heavier: 0.2 against 0.7 gives 22, while 0.7
    // against 0.7 keeps 11. Integers are picked whole, never averaged, so no case may yield a
    // value between 11 and 22.
    for (const Case& test : {Case{0.2f, 0.7f, 22}, Case{0.7f, 0.7f, 11}, Case{0.7f, 0.2f, 11}})
    {
        RecordingAllocator allocator;
        Constant c(allocator, {kIntType});
        Output a(allocator, *c.constant), b(allocator, *c.constant), out(allocator, *c.constant);
        a.values->m_IntValues[0] = 11;
        b.values->m_IntValues[0] = 22;
        AccumulateWeighted(*a.values, *a.mask, *out.values, *out.written, *out.weights, test.first);
        AccumulateWeighted(*b.values, *b.mask, *out.values, *out.written, *out.weights, test.second);
        EXPECT_EQ(out.values->m_IntValues[0], test.expected) << test.first << " " << test.second;
    }
}

// An unmasked element must keep both its old value, 9, and its clear written flag. Zeroing it as
// if it were a first write, or flagging it, would make later steps treat it as animated.
TEST(ValueArrayOperations, MaskedElementsAreLeftAlone)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kFloatType, kFloatType});
    Output in(allocator, *c.constant), out(allocator, *c.constant);
    in.values->m_FloatValues[0] = 3.0f;
    in.values->m_FloatValues[1] = 4.0f;
    out.values->m_FloatValues[1] = 9.0f;
    in.mask->m_FloatValues[1] = 0;
    AccumulateWeighted(*in.values, *in.mask, *out.values, *out.written, *out.weights, 1.0f);
    EXPECT_EQ(out.values->m_FloatValues[0], 3.0f);
    EXPECT_EQ(out.values->m_FloatValues[1], 9.0f);
    EXPECT_EQ(out.written->m_FloatValues[1], 0);
}

TEST(ValueArrayOperations, OverrideLayers)
{
    const float h = std::sqrt(0.5f);
    struct Case
    {
        float weight;
        float4 position;
        float4 rotation;
    };
    // Base: position 0, identity; layer: position (2, 4, 6), 90 degrees about x.
    const float4 half = QuatNormalize(float4(h * 0.5f, 0, 0, 0.5f + h * 0.5f));
    // At weight 0.5 the rotation is the normalized average of identity and layer, about (0.383, 0,
    // 0, 0.924), a 45-degree turn. A NaN weight must act like full weight; if it reached the
    // results, EXPECT_NEAR would fail, since comparisons with NaN are false.
    for (const Case& test : {Case{1.0f, float4(2, 4, 6, 0), float4(h, 0, 0, h)}, Case{0.5f, float4(1, 2, 3, 0), half},
                             Case{NAN, float4(2, 4, 6, 0), float4(h, 0, 0, h)}})
    {
        RecordingAllocator allocator;
        Constant c(allocator, {kPositionType, kQuaternionType});
        Output defaults(allocator, *c.constant), layer(allocator, *c.constant), out(allocator, *c.constant);
        layer.values->m_PositionValues[0] = float3(2, 4, 6);
        layer.values->m_QuaternionValues[0] = float4(h, 0, 0, h);
        // Without this the layer would count as having written nothing, and its values would not
        // be blended.
        SetAllFlags(*layer.written, 1);
        BlendLayer(*defaults.values, *layer.values, *layer.written, false, *out.values, *out.written, test.weight);
        ExpectNear4(out.values->m_PositionValues[0], test.position, 1e-5f);
        ExpectNear4(out.values->m_QuaternionValues[0], test.rotation, 1e-5f);
        // The layer's written flag is carried to the output, so that a further layer blends onto
        // this result instead of the defaults.
        EXPECT_EQ(out.written->m_PositionValues[0], 1);
    }
}

// Integers switch instead of blending. At 0.6 the layer's 5 is taken; at 0.4 the result is the
// value below, which is 3 if something was written there and the default 8 if not.
TEST(ValueArrayOperations, LayerIntegersFollowTheWeight)
{
    struct Case
    {
        float weight;
        bool outWritten;
        int32_t expected;
        uint8_t expectedFlag;
    };
    for (const Case& test : {Case{0.6f, false, 5, 1}, Case{0.4f, true, 3, 0}, Case{0.4f, false, 8, 0}})
    {
        RecordingAllocator allocator;
        Constant c(allocator, {kIntType});
        Output defaults(allocator, *c.constant), layer(allocator, *c.constant), out(allocator, *c.constant);
        defaults.values->m_IntValues[0] = 8;
        layer.values->m_IntValues[0] = 5;
        layer.written->m_IntValues[0] = 1;
        out.values->m_IntValues[0] = 3;
        out.written->m_IntValues[0] = test.outWritten ? 1 : 0;
        BlendLayer(*defaults.values, *layer.values, *layer.written, false, *out.values, *out.written, test.weight);
        EXPECT_EQ(out.values->m_IntValues[0], test.expected) << test.weight;
        // The flag tells whether this layer supplied the integer: at 0.4 it ends as 0 even where
        // it was 1 before the call.
        EXPECT_EQ(out.written->m_IntValues[0], test.expectedFlag) << test.weight;
    }
}

TEST(ValueArrayOperations, AdditiveLayerAddsOnTheBase)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kFloatType, kQuaternionType});
    Output defaults(allocator, *c.constant), layer(allocator, *c.constant), out(allocator, *c.constant);
    defaults.values->m_FloatValues[0] = 1.0f;
    layer.values->m_FloatValues[0] = 4.0f;
    SetAllFlags(*layer.written, 1);
    BlendLayer(*defaults.values, *layer.values, *layer.written, true, *out.values, *out.written, 0.5f);
    // Nothing was written below the layer, so the base is the default: 1 + 0.5 x 4 = 3. An
    // override at the same weight would give 2.5.
    EXPECT_FLOAT_EQ(out.values->m_FloatValues[0], 3.0f);
    // An identity layer rotation adds nothing to the default.
    ExpectNear4(out.values->m_QuaternionValues[0], float4(0, 0, 0, 1), 1e-6f);
}

TEST(ValueArrayOperations, CopiesTakeTheSmallerCount)
{
    RecordingAllocator allocator;
    Constant small(allocator, {kFloatType, kBoolType});
    Constant large(allocator, {kFloatType, kFloatType, kBoolType, kBoolType});
    Output s(allocator, *small.constant), l(allocator, *large.constant);
    l.values->m_FloatValues[0] = 1.0f;
    l.values->m_FloatValues[1] = 2.0f;
    l.values->m_BoolValues[0] = true;
    // From large to small, the second float and bool have no place in the destination and must not
    // be written past its end.
    CopyValues(*l.values, *s.values);
    EXPECT_EQ(s.values->m_FloatValues[0], 1.0f);
    EXPECT_TRUE(s.values->m_BoolValues[0]);
    s.values->m_FloatValues[0] = 7.0f;
    CopyValues(*s.values, *l.values);
    EXPECT_EQ(l.values->m_FloatValues[0], 7.0f);
    // From small to large, the element beyond the source keeps its old 2 instead of being cleared.
    EXPECT_EQ(l.values->m_FloatValues[1], 2.0f);
    ClearFlags(*s.mask);
    CopyFlags(*s.mask, *l.mask);
    EXPECT_EQ(l.mask->m_FloatValues[0], 0);
    // Flags follow the same rule: only the first float flag is cleared, the second stays set.
    EXPECT_EQ(l.mask->m_FloatValues[1], 1);
}

TEST(ValueArrayOperations, FlagEditsPerSlotAndPerTransform)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kPositionType, kQuaternionType, kScaleType, kFloatType, kFloatType, kIntType});
    Output a(allocator, *c.constant), b(allocator, *c.constant);
    ClearFlags(*a.mask);
    a.mask->m_FloatValues[0] = 1;
    a.mask->m_PositionValues[0] = 7; // any byte but 0 counts as set
    b.mask->m_FloatValues[1] = 0;

    UniteFlags(*a.mask, *b.mask);
    // The result is a plain 1 although the source byte is 7. A bitwise OR of 1 and 7 would leave
    // 7, so the union has to test for set bytes rather than merge bits.
    EXPECT_EQ(b.mask->m_PositionValues[0], 1);
    EXPECT_EQ(b.mask->m_FloatValues[1], 0) << "set in neither";
    IntersectFlags(*a.mask, *b.mask);
    EXPECT_EQ(b.mask->m_PositionValues[0], 1);
    EXPECT_EQ(b.mask->m_QuaternionValues[0], 0);
    EXPECT_EQ(b.mask->m_IntValues[0], 0);
    // At this point b holds only zeros and ones, the values for which 1 - flag is a true negation.
    InvertFlags(*b.mask);
    EXPECT_EQ(b.mask->m_PositionValues[0], 0);
    EXPECT_EQ(b.mask->m_QuaternionValues[0], 1);
    EXPECT_EQ(b.mask->m_FloatValues[0], 0);

    SetFloatFlags(*a.mask, 1);
    EXPECT_EQ(a.mask->m_FloatValues[1], 1);
    EXPECT_EQ(a.mask->m_QuaternionValues[0], 0) << "floats only";
    ClearFloatFlags(*a.mask);
    EXPECT_EQ(a.mask->m_FloatValues[0], 0);
    // The odd byte 7 survives, which shows that the float form does not even rewrite the other
    // slots.
    EXPECT_EQ(a.mask->m_PositionValues[0], 7);

    ClearFlags(*a.written);
    SetTransformFlags(0, -1, 0, *a.written, 1);
    EXPECT_EQ(a.written->m_PositionValues[0], 1);
    EXPECT_EQ(a.written->m_QuaternionValues[0], 0) << "-1 is no rotation";
    EXPECT_EQ(a.written->m_ScaleValues[0], 1);
    SetTransformFlags(5, 5, 5, *a.written, 1); // past the counts: nothing
    // Takes only the rotation flag, which the inversion above turned to 1; the -1 indices leave
    // position and scale as they were.
    CopyTransformFlags(-1, 0, -1, *b.mask, *a.written);
    EXPECT_EQ(a.written->m_QuaternionValues[0], 1);
    ClearTransformFlags(0, 0, 0, *a.written);
    EXPECT_EQ(a.written->m_PositionValues[0] + a.written->m_QuaternionValues[0] + a.written->m_ScaleValues[0], 0);

    // The second float and the integer are chosen because the weight record swaps these two slots.
    // A clear that mixed up their counts, two and one, could miss the second float.
    a.weights->m_FloatValues[1] = 0.5f;
    a.weights->m_IntValues[0] = 0.25f;
    ClearWeights(*a.weights);
    EXPECT_EQ(a.weights->m_FloatValues[1], 0.0f);
    EXPECT_EQ(a.weights->m_IntValues[0], 0.0f);
}

TEST(ValueArrayOperations, MaskedTransformAndMappedCopies)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kPositionType, kPositionType, kFloatType, kIntType, kBoolType});
    Output s(allocator, *c.constant), d(allocator, *c.constant);
    s.values->m_PositionValues[0] = float3(1, 2, 3);
    s.values->m_PositionValues[1] = float3(4, 5, 6);
    s.values->m_FloatValues[0] = 9.0f;
    s.values->m_IntValues[0] = 4;
    s.values->m_BoolValues[0] = true;
    s.mask->m_PositionValues[1] = 0;
    CopyMaskedValues(*s.values, *d.values, *s.mask);
    EXPECT_EQ(d.values->m_PositionValues[0], float4(1, 2, 3, 0));
    EXPECT_EQ(d.values->m_PositionValues[1], float4(0, 0, 0, 0)) << "masked out";
    EXPECT_EQ(d.values->m_IntValues[0], 4);
    EXPECT_FALSE(d.values->m_BoolValues[0]) << "bools are not masked copies' business";

    Output f(allocator, *c.constant);
    CopyMaskedFloats(*s.values, *f.values, *s.mask);
    EXPECT_EQ(f.values->m_FloatValues[0], 9.0f);
    EXPECT_EQ(f.values->m_IntValues[0], 0);
    // Picks the second position only. The first must stay at zero, since f has so far received
    // nothing but floats.
    CopyTransformValues(1, -1, -1, *s.values, *f.values);
    EXPECT_EQ(f.values->m_PositionValues[1], float4(4, 5, 6, 0));
    EXPECT_EQ(f.values->m_PositionValues[0], float4(0, 0, 0, 0));

    // A destination binding of other entries: a float, a trigger, a bool, a position and an
    // integer, mapped to source entries 2, 4 (bool, so skipped), 4, 1 and -1.
    Constant other(allocator, {kFloatType, kTriggerType, kBoolType, kPositionType, kIntType});
    // The Constant gave both the trigger and the bool index 0, so the bool is moved to the second
    // element to tell the two apart.
    other.constant->m_ValueArray[2].m_Index = 1; // triggers and bools share one slot
    Output o(allocator, *other.constant);
    // Indexed by destination entry: the float takes source entry 2, the bool entry 4 and the
    // position entry 1. The trigger names a bool entry and is skipped because the kinds differ,
    // and -1 leaves the integer alone.
    const int32_t pull[5] = {2, 4, 4, 1, -1};
    CopyMappedValues(*c.constant, *s.values, *other.constant, *o.values, pull);
    EXPECT_EQ(o.values->m_FloatValues[0], 9.0f);
    EXPECT_FALSE(o.values->m_BoolValues[0]) << "a trigger does not take a bool";
    EXPECT_TRUE(o.values->m_BoolValues[1]);
    EXPECT_EQ(o.values->m_PositionValues[0], float4(4, 5, 6, 0));
    EXPECT_EQ(o.values->m_IntValues[0], 0);

    // Pushed the other way: source entries of `other` to entries of c, with a map past c's end.
    o.values->m_IntValues[0] = 12;
    o.values->m_FloatValues[0] = 3.0f;
    // Indexed by source entry this time: the float goes to entry 2 and the integer to entry 3. The
    // position's target 7 lies past the five entries of c and must be skipped without being read.
    const int32_t push[5] = {2, -1, -1, 7, 3};
    PushMappedValues(*other.constant, *o.values, *c.constant, *d.values, push);
    // The earlier masked copy left 9 and 4 in these elements, so 3 and 12 can only come from the
    // push.
    EXPECT_EQ(d.values->m_FloatValues[0], 3.0f);
    EXPECT_EQ(d.values->m_IntValues[0], 12);
}

// Uses the full forms as the yardstick for the narrower ones. Two positions are present so that
// the transform form can be shown to pick one and leave its neighbour.
TEST(ValueArrayOperations, FloatAndTransformFormsTouchOnlyTheirElements)
{
    RecordingAllocator allocator;
    Constant c(allocator, {kPositionType, kQuaternionType, kScaleType, kPositionType, kFloatType, kIntType});
    Output input(allocator, *c.constant), defaults(allocator, *c.constant);
    const float h = std::sqrt(0.5f);
    input.values->m_PositionValues[0] = float3(10, 0, 0);
    input.values->m_PositionValues[1] = float3(20, 0, 0);
    input.values->m_QuaternionValues[0] = float4(h, 0, 0, h);
    input.values->m_ScaleValues[0] = float3(2, 2, 2);
    input.values->m_FloatValues[0] = 5.0f;
    input.values->m_IntValues[0] = 3;
    defaults.values->m_ScaleValues[0] = float3(1, 1, 1);
    defaults.values->m_FloatValues[0] = 1.0f;

    // The full forms over everything, for reference.
    Output full(allocator, *c.constant);
    // With weight 0.25 and completion, the float becomes 1.25 + 0.75 = 2, the second position's x
    // 5, and the scale 0.5 + 0.75 = 1.25.
    AccumulateWeighted(*input.values, *input.mask, *full.values, *full.written, *full.weights, 0.25f);
    CompleteWithDefaults(defaults.values, *input.mask, *full.weights, *full.values);

    Output floats(allocator, *c.constant);
    AccumulateWeightedFloats(*input.values, *input.mask, *floats.values, *floats.written, *floats.weights, 0.25f);
    CompleteFloatsWithDefaults(defaults.values, *input.mask, *floats.weights, *floats.values);
    EXPECT_FLOAT_EQ(floats.values->m_FloatValues[0], full.values->m_FloatValues[0]);
    EXPECT_EQ(floats.written->m_PositionValues[0], 0);
    EXPECT_EQ(floats.written->m_IntValues[0], 0);
    EXPECT_EQ(floats.written->m_QuaternionValues[0], 0);

    Output one(allocator, *c.constant);
    AccumulateWeightedTransform(1, 0, 0, *input.values, *input.mask, *one.values, *one.written, *one.weights, 0.25f);
    CompleteTransformWithDefaults(1, 0, 0, defaults.values, *input.mask, *one.weights, *one.values);
    // Compared exactly, so the transform form must do the same arithmetic in the same order as the
    // full form; a result that differs in the last bit fails.
    EXPECT_EQ(one.values->m_PositionValues[1], full.values->m_PositionValues[1]);
    EXPECT_EQ(one.values->m_QuaternionValues[0], full.values->m_QuaternionValues[0]);
    EXPECT_EQ(one.values->m_ScaleValues[0], full.values->m_ScaleValues[0]);
    EXPECT_EQ(one.written->m_PositionValues[0], 0) << "the other position";
    EXPECT_EQ(one.written->m_FloatValues[0], 0);

    // Layers: the transform form writes what the full form writes at its indices, nothing else.
    SetAllFlags(*input.written, 1);
    // Each form gets its own untouched output, because a blend reads what is already written there
    // and a shared one would carry over earlier results.
    Output blendFull(allocator, *c.constant), blendOne(allocator, *c.constant), blendFloats(allocator, *c.constant);
    BlendLayer(*defaults.values, *input.values, *input.written, false, *blendFull.values, *blendFull.written, 0.5f);
    BlendLayerTransform(1, 0, -1, *defaults.values, *input.values, *input.written, false, *blendOne.values,
                        *blendOne.written, 0.5f);
    BlendLayerFloats(*defaults.values, *input.values, *input.written, true, *blendFloats.values, *blendFloats.written,
                     0.5f);
    EXPECT_EQ(blendOne.values->m_PositionValues[1], blendFull.values->m_PositionValues[1]);
    EXPECT_EQ(blendOne.values->m_QuaternionValues[0], blendFull.values->m_QuaternionValues[0]);
    EXPECT_EQ(blendOne.written->m_ScaleValues[0], 0);
    EXPECT_EQ(blendOne.written->m_PositionValues[0], 0);
    // The float form runs additively here, unlike the two blends above: 1 + 0.5 x 5 = 3.5, where
    // an override would give 3.
    EXPECT_FLOAT_EQ(blendFloats.values->m_FloatValues[0], 0.5f * 5.0f + 1.0f);
    EXPECT_EQ(blendFloats.written->m_QuaternionValues[0], 0);
}

// Subtraction and weighted addition share one convention: linear values subtract, while rotations
// put the conjugate of the reference on the left. Changing the order in one of them alone would
// break the way back.
TEST(ValueArrayOperations, DifferencesToAPoseAndBack)
{
    const float h = std::sqrt(0.5f);
    const float4 turn(h, 0, 0, h); // 90 degrees about x
    RecordingAllocator allocator;
    Constant c(allocator, {kPositionType, kQuaternionType, kScaleType, kFloatType});
    Output pose(allocator, *c.constant), reference(allocator, *c.constant);
    pose.values->m_PositionValues[0] = float3(3, 4, 5);
    pose.values->m_QuaternionValues[0] = turn;
    pose.values->m_ScaleValues[0] = float3(2, 2, 2);
    pose.values->m_FloatValues[0] = 6.0f;
    CopyValues(*pose.values, *reference.values);

    // A pose less itself is zero with identity rotations.
    SubtractMasked(*reference.values, *pose.mask, *pose.values);
    EXPECT_EQ(pose.values->m_PositionValues[0], float4(0, 0, 0, 0));
    ExpectNear4(pose.values->m_QuaternionValues[0], kQuaternionIdentity, 1e-6f);
    // The difference of equal scales is 0, not 1: scales are treated as linear values here, not as
    // ratios.
    EXPECT_EQ(pose.values->m_ScaleValues[0], float4(0, 0, 0, 0));
    EXPECT_EQ(pose.values->m_FloatValues[0], 0.0f);

    // Adding a pose's difference to itself changes nothing, whatever the weight.
    for (float w : {0.0f, 0.3f, 1.0f, 2.5f})
    {
        // A new output for each weight keeps the rounds independent. The weights 0 and 2.5 show
        // that an identity difference stays the identity when its vector part is scaled, even
        // beyond full weight.
        Output out(allocator, *c.constant);
        CopyValues(*reference.values, *out.values);
        AddWeightedDifference(*reference.values, *reference.values, *out.mask, *out.values, w);
        ExpectNear4(out.values->m_PositionValues[0], float4(3, 4, 5, 0), 1e-6f);
        ExpectNear4(out.values->m_QuaternionValues[0], turn, 1e-6f);
        EXPECT_FLOAT_EQ(out.values->m_FloatValues[0], 6.0f) << w;
    }

    // Half of a 90-degree turn over the identity: the vector part halved, then normalized;
    // linear values half the gap.
    const float4 halfTurn = QuatNormalize(float4(0.5f * h, 0, 0, h));
    // The expected rotation is about (0.447, 0, 0, 0.894), a turn of roughly 53 degrees and not
    // 45. Scaling the vector part and normalizing is not the same as halving the angle.
    xform a;
    a.t = float3(2, 0, 0);
    a.q = turn;
    // The default transform serves as the reference and has to be a zero translation with an
    // identity rotation for the numbers below to hold.
    const xform b;
    Output out(allocator, *c.constant);
    out.values->m_QuaternionValues[0] = kQuaternionIdentity;
    AddWeightedTransformDifference(0, 0, -1, a, b, *out.values, 0.5f);
    ExpectNear4(out.values->m_PositionValues[0], float4(1, 0, 0, 0), 1e-6f);
    ExpectNear4(out.values->m_QuaternionValues[0], halfTurn, 1e-6f);
    EXPECT_EQ(out.values->m_ScaleValues[0], float4(1, 1, 1, 0)) << "-1 is no scale";
    // Works on the result of the addition above: position x is 1 - 2 = -1, and the rotation
    // becomes the remaining turn from a back to the half turn.
    SubtractTransform(0, 0, -1, a, *out.values);
    ExpectNear4(out.values->m_PositionValues[0], float4(-1, 0, 0, 0), 1e-6f);
    ExpectNear4(out.values->m_QuaternionValues[0], QuatMul(QuatConj(turn), halfTurn), 1e-6f);

    // The float forms leave the other kinds alone.
    Output floats(allocator, *c.constant);
    CopyValues(*reference.values, *floats.values);
    // Has to come before the addition: it brings the float to 6 - 6 = 0. The next call then adds
    // 0.5 x (6 - 0) = 3, since pose holds zeros after being reduced by the reference.
    SubtractMaskedFloats(*reference.values, *floats.mask, *floats.values);
    AddWeightedDifferenceFloats(*reference.values, *pose.values, *floats.mask, *floats.values, 0.5f);
    EXPECT_FLOAT_EQ(floats.values->m_FloatValues[0], 3.0f);
    // The mask is set for positions as well, so it is the float form itself, not the mask, that
    // keeps them unchanged.
    EXPECT_EQ(floats.values->m_PositionValues[0], float4(3, 4, 5, 0));
}

} // namespace ValueArrayTests
