/*
 * Checks the curve fills and the Euler conversion on a small value array with one entry per kind.
 * The fixture wires each entry to a fixed place in a nine-float curve buffer, and a test changes
 * the indices or the buffer, fills, then compares values and written flags. The flags matter as
 * much as the values: 0 means untouched, 1 a curve value and 2 a default.
 */
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"
#include "Runtime/Animation/Vintral/ValueFills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace ValueFillsTests
{

using namespace vintral;
using memory::RecordingAllocator;

namespace
{
// Compares component by component, so a quaternion and its negation count as different even though
// they describe the same rotation.
void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " lane " << i;
}

// One entry of each kind but bools; the constant, targets and defaults share its shape.
struct Fixture
{
    // Declared first, hence destroyed last, after the destructor has returned the arrays to it.
    RecordingAllocator allocator;
    ValueArrayConstant* constant;
    ValueArray* defaults;
    ValueArray* target;
    ValueFlagArray* written;
    // Curves 0 to 2 feed the position, 3 to 6 the rotation, 7 the float and 8 the integer. Scale
    // and Euler start without curves.
    int16_t positions[1] = {0}, rotations[1] = {3}, eulers[1] = {-1}, orders[1] = {0}, scales[1] = {-1};
    int16_t floats[1] = {7}, ints[1] = {8};
    int16_t fromTable[1] = {0};
    int32_t table[3] = {100, 200, 300};
    // Points into the arrays above, so a test can edit rotations[0] or fromTable[0] and the next
    // Fill sees it. A copied fixture would still point at the arrays of its source.
    ValueBindingIndices bindings;

    Fixture()
    {
        constant = NewValueArrayConstant(kLastType, 5, allocator);
        const uint32_t kinds[5] = {kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType};
        for (uint32_t i = 0; i < 5; ++i)
        {
            // Kinds and indices are set before the arrays are created from this constant. Each
            // kind has a single entry, hence index 0 throughout.
            constant->m_ValueArray[i].m_Type = kinds[i];
            constant->m_ValueArray[i].m_Index = 0;
        }
        defaults = NewValueArray(*constant, allocator);
        target = NewValueArray(*constant, allocator);
        written = NewValueFlagArray(*constant, allocator);
        // Differs from what a new target holds, so a copied default can be told from an untouched
        // entry.
        defaults->m_ScaleValues[0] = float3(2, 2, 2);
        defaults->m_IntValues[0] = -5;
        bindings.m_PositionIndices = positions;
        bindings.m_QuaternionIndices = rotations;
        bindings.m_EulerIndices = eulers;
        bindings.m_EulerOrders = orders;
        bindings.m_ScaleIndices = scales;
        bindings.m_FloatIndices = floats;
        bindings.m_IntIndices = ints;
        bindings.m_IntFromTable = fromTable;
        bindings.m_TableBase = reinterpret_cast<const uint8_t*>(table);
        bindings.m_TableCount = 3;
    }
    ~Fixture()
    {
        // The constant goes last, after the arrays that were created from it.
        FreeValueFlagArray(written, allocator);
        FreeValueArray(target, allocator);
        FreeValueArray(defaults, allocator);
        FreeValueArrayConstant(constant, allocator);
    }
    // Passes the element size of table as the stride and 2 as the default flag, which keeps
    // defaults distinct from curve values (1) and from skipped entries (0).
    void Fill(const float* curves, const ValueFlagArray* mask = nullptr)
    {
        FillValuesFromCurves(*defaults, curves, bindings, sizeof(int32_t), *target, *written, 2, mask);
    }
};
} // namespace

TEST(ValueFills, EulerAnglesToQuaternions)
{
    // Sine and cosine of 45 degrees, the half angle of the 90 degree turns below.
    const float h = std::sqrt(0.5f);
    for (int32_t order = 0; order < 6; ++order)
        ExpectNear4(QuaternionFromEulerDegrees(float4(0, 0, 0, 0), order), float4(0, 0, 0, 1), 1e-6f, "zero");
    struct Case
    {
        float4 degrees;
        int32_t order;
        float4 expected;
    };
    // The -180 degree case pins the sign: its half angle is -90 degrees, so z is -1 and not 1.
    for (const Case& test : {Case{{90, 0, 0, 0}, 0, {h, 0, 0, h}}, Case{{0, 90, 0, 0}, 0, {0, h, 0, h}},
                             Case{{0, 0, 90, 0}, 3, {0, 0, h, h}}, Case{{0, 0, -180, 0}, 0, {0, 0, -1, 0}}})
        ExpectNear4(QuaternionFromEulerDegrees(test.degrees, test.order), test.expected, 1e-5f, "single axis");
    // The orders differ once all three axes turn, and each gives a unit quaternion.
    const float4 a = QuaternionFromEulerDegrees(float4(30, 40, 50, 0), 0);
    const float4 b = QuaternionFromEulerDegrees(float4(30, 40, 50, 0), 1);
    // Orders 0 and 1 have opposite signs on the second product of x, so the gap is 2 x cos 15 x
    // sin 20 x sin 25, about 0.28 and far above the limit.
    EXPECT_GT(std::fabs(a.x - b.x), 1e-3f);
    EXPECT_NEAR(Dot4(a, a), 1.0f, 1e-5f);
    EXPECT_NEAR(Dot4(b, b), 1.0f, 1e-5f);
}

TEST(ValueFills, CurvesAndDefaultsWithFlags)
{
    Fixture f;
    // The four zeros at 3 to 6 form the zero-length rotation, and 2.7 at 8 shows that integers are
    // truncated, not rounded.
    const float curves[9] = {1, 2, 3, 0, 0, 0, 0, 4.5f, 2.7f};
    f.Fill(curves);
    EXPECT_EQ(f.target->m_PositionValues[0], float4(1, 2, 3, 0));
    // A zero quaternion group is the identity.
    EXPECT_EQ(f.target->m_QuaternionValues[0], float4(0, 0, 0, 1));
    EXPECT_EQ(f.target->m_ScaleValues[0], float4(2, 2, 2, 0));
    EXPECT_EQ(f.target->m_FloatValues[0], 4.5f);
    EXPECT_EQ(f.target->m_IntValues[0], 2);
    EXPECT_EQ(f.written->m_PositionValues[0], 1);
    EXPECT_EQ(f.written->m_ScaleValues[0], 2);

    // The rotation group is (0, 0, 3, 4) with length 5, which normalizes to (0, 0, 0.6, 0.8).
    const float q[9] = {0, 0, 0, 0, 0, 3, 4, 0, 0};
    f.Fill(q);
    ExpectNear4(f.target->m_QuaternionValues[0], float4(0, 0, 0.6f, 0.8f), 1e-6f, "normalized");
    // The quaternion index has to go negative first, or the Euler index would never be looked at.
    f.rotations[0] = -1;
    f.eulers[0] = 0;
    // The Euler angles share curves 0 to 2 with the position, which does no harm as only the
    // rotation is checked.
    const float e[9] = {90, 0, 0, 0, 0, 0, 0, 0, 0};
    f.Fill(e);
    const float h = std::sqrt(0.5f);
    ExpectNear4(f.target->m_QuaternionValues[0], float4(h, 0, 0, h), 1e-5f, "euler");
    // With neither index set the rotation falls back to its default. The target still held the
    // Euler result, so the identity shows that the default was really copied.
    f.eulers[0] = -1;
    f.Fill(e);
    EXPECT_EQ(f.written->m_QuaternionValues[0], 2);
    EXPECT_EQ(f.target->m_QuaternionValues[0], float4(0, 0, 0, 1));
}

TEST(ValueFills, TableIntegers)
{
    struct Case
    {
        float value;
        int32_t expected;
    };
    // The index is the truncated value; at or past the table's count, or negative, it reads 0.
    for (const Case& test : {Case{2.7f, 300}, Case{0.0f, 100}, Case{1.99f, 200}, Case{3.0f, 0}, Case{-1.0f, 0},
                             Case{1e20f, 0}, Case{NAN, 0}})
    {
        // A new fixture per case starts with clear flags, so the flag check below can't pass on a
        // leftover from the case before.
        Fixture f;
        f.fromTable[0] = 1;
        float curves[9] = {};
        // Curve 8 is the one the integer entry is bound to.
        curves[8] = test.value;
        f.Fill(curves);
        EXPECT_EQ(f.target->m_IntValues[0], test.expected) << test.value;
        // Values that miss the table still count as driven by a curve, so the flag is 1 and not 2.
        EXPECT_EQ(f.written->m_IntValues[0], 1);
    }
}

TEST(ValueFills, AZeroReadMaskLeavesAllButIntegers)
{
    Fixture f;
    // A new flag array starts at zero, so as a mask it denies every entry that heeds it.
    ValueFlagArray* mask = NewValueFlagArray(*f.constant, f.allocator);
    const float curves[9] = {1, 2, 3, 0, 0, 0, 1, 4.5f, 6.0f};
    f.Fill(curves, mask);
    // Neither curve nor default is written: the position keeps the zeros of a new target and its
    // flag stays 0.
    EXPECT_EQ(f.target->m_PositionValues[0], float4(0, 0, 0, 0));
    EXPECT_EQ(f.target->m_FloatValues[0], 0.0f);
    EXPECT_EQ(f.written->m_PositionValues[0], 0);
    EXPECT_EQ(f.written->m_FloatValues[0], 0);
    // The integer is read despite the mask, directly from its curve since fromTable is 0.
    EXPECT_EQ(f.target->m_IntValues[0], 6);
    EXPECT_EQ(f.written->m_IntValues[0], 1);
    // The fixture frees only its own arrays, so the mask is returned here while the allocator
    // still exists.
    FreeValueFlagArray(mask, f.allocator);
}

TEST(ValueFills, FloatAndTransformForms)
{
    Fixture f;
    const float curves[9] = {1, 2, 3, 0, 0, 0, 1, 4.5f, 6.0f};
    FillFloatValuesFromCurves(*f.defaults, curves, f.bindings, *f.target, *f.written, 2, nullptr);
    EXPECT_EQ(f.target->m_FloatValues[0], 4.5f);
    EXPECT_EQ(f.target->m_PositionValues[0], float4(0, 0, 0, 0));
    // A flag of 0 shows the float form never reached the integer, which has a curve and would
    // otherwise be 1.
    EXPECT_EQ(f.written->m_IntValues[0], 0);

    // The position from its curves, the scale from its default, the rotation not asked for.
    FillTransformValuesFromCurves(0, -1, 0, *f.defaults, curves, f.bindings, *f.target, *f.written, 2);
    EXPECT_EQ(f.target->m_PositionValues[0], float4(1, 2, 3, 0));
    EXPECT_EQ(f.written->m_PositionValues[0], 1);
    EXPECT_EQ(f.target->m_ScaleValues[0], float4(2, 2, 2, 0));
    EXPECT_EQ(f.written->m_ScaleValues[0], 2);
    // An index of -1 skips the rotation altogether; falling back to the default would have set 2.
    EXPECT_EQ(f.written->m_QuaternionValues[0], 0);
    FillTransformValuesFromCurves(-1, 0, -1, *f.defaults, curves, f.bindings, *f.target, *f.written, 2);
    EXPECT_EQ(f.target->m_QuaternionValues[0], float4(0, 0, 0, 1));
    // The curves hold (0, 0, 0, 1), the same as the default, so only the flag proves that the
    // value came from the curves.
    EXPECT_EQ(f.written->m_QuaternionValues[0], 1);
}

} // namespace ValueFillsTests
