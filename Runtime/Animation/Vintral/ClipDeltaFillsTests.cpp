/*
 * Runs the delta fills on a small hand-made clip whose curve values encode their curve index, so a
 * wrong curve, lane or output shows up in the number itself. The fixture builds clip, bindings and
 * three value arrays over one shared constant, and each scenario that needs untouched arrays
 * builds a new fixture. The cases cover filling with and without a reference pose, masks, the
 * float-only and transform forms, and a clip that is too short.
 */
#include "Runtime/Animation/Vintral/ClipDeltaFills.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vintral;
using memory::RecordingAllocator;

namespace
{
// A clip of eleven curves: a position (0-2), a quaternion (3-6), an Euler rotation (7-9) and a
// float (10); curve k starts at k and stops at 10 k. Values over one position, two rotations,
// one scale, one float and one integer.
struct Fixture
{
    RecordingAllocator allocator;
    std::unique_ptr<ClipMuscleConstant> clip = std::make_unique<ClipMuscleConstant>();
    ValueDelta deltas[11];
    float referencePose[11];
    ValueArrayConstant* constant;
    ValueArray *start, *stop, *reference;
    // Each array is indexed by slot and holds a first curve, -1 for unbound. Rotation 0 is fed by
    // quaternion curves 3 to 6 and rotation 1 by Euler curves 7 to 9; the scale has no curve.
    int16_t positions[1] = {0}, rotations[2] = {3, -1}, eulers[2] = {-1, 7}, orders[2] = {0, 0}, scales[1] = {-1};
    int16_t floats[1] = {10}, ints[1] = {0};
    ValueBindingIndices bindings;

    // The clip and the bindings point into this object's own arrays, so a fixture must stay where
    // it was built and not be copied.
    Fixture()
    {
        for (int k = 0; k < 11; ++k)
        {
            deltas[k].m_Start = float(k);
            deltas[k].m_Stop = 10.0f * float(k);
            // Negative, so a reference taken from the pose cannot be mistaken for one that fell
            // back to the start value.
            referencePose[k] = -float(k);
        }
        // The Euler start: 90 degrees about x.
        deltas[7].m_Start = 90.0f;
        deltas[8].m_Start = deltas[9].m_Start = 0.0f;
        clip->m_ValueArrayDeltaCount = 11;
        clip->m_ValueArrayDelta.Set(deltas);
        constant = NewValueArrayConstant(kLastType, 6, allocator);
        const uint32_t kinds[6] = {kPositionType, kQuaternionType, kQuaternionType, kScaleType, kFloatType, kIntType};
        // The index counts within a kind: the two rotations are 0 and 1, the others are each the
        // first of their kind.
        const uint32_t indices[6] = {0, 0, 1, 0, 0, 0};
        for (uint32_t i = 0; i < 6; ++i)
        {
            constant->m_ValueArray[i].m_Type = kinds[i];
            constant->m_ValueArray[i].m_Index = indices[i];
        }
        // The constant's types and indices must be filled in before this, as the arrays are laid
        // out from it.
        start = NewValueArray(*constant, allocator);
        stop = NewValueArray(*constant, allocator);
        reference = NewValueArray(*constant, allocator);
        // A marker that no fill may overwrite, although the integer slot has a binding.
        start->m_IntValues[0] = 42;
        bindings.m_PositionIndices = positions;
        bindings.m_QuaternionIndices = rotations;
        bindings.m_EulerIndices = eulers;
        bindings.m_EulerOrders = orders;
        bindings.m_ScaleIndices = scales;
        bindings.m_FloatIndices = floats;
        bindings.m_IntIndices = ints;
    }
    ~Fixture()
    {
        FreeValueArray(reference, allocator);
        FreeValueArray(stop, allocator);
        FreeValueArray(start, allocator);
        FreeValueArrayConstant(constant, allocator);
    }
};

void ExpectNear4(const float4& a, const float4& b, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " lane " << i;
}
} // namespace

TEST(ClipDeltaFills, StartStopAndReferenceOfEveryBoundEntry)
{
    // A 90 degree turn about x has the quaternion (sin 45, 0, 0, cos 45), and both are the square
    // root of 0.5.
    const float h = std::sqrt(0.5f);
    for (bool withReferencePose : {false, true})
    {
        Fixture f;
        if (withReferencePose)
        {
            f.clip->m_ValueArrayReferencePoseCount = 11;
            f.clip->m_ValueArrayReferencePose.Set(f.referencePose);
        }
        FillValuesFromClipDeltas(*f.clip, f.bindings, nullptr, *f.start, *f.stop, *f.reference);
        EXPECT_EQ(f.start->m_PositionValues[0], float4(0, 1, 2, 0));
        // Curves 0, 1 and 2 stop at 0, 10 and 20; the fourth lane has no curve and must be 0.
        EXPECT_EQ(f.stop->m_PositionValues[0], float4(0, 10, 20, 0));
        EXPECT_EQ(f.reference->m_PositionValues[0],
                  withReferencePose ? float4(0, -1, -2, 0) : f.start->m_PositionValues[0]);
        // Quaternions as stored, not normalized.
        EXPECT_EQ(f.start->m_QuaternionValues[0], float4(3, 4, 5, 6));
        EXPECT_EQ(f.stop->m_QuaternionValues[0], float4(30, 40, 50, 60));
        // Euler angles converted for all three.
        ExpectNear4(f.start->m_QuaternionValues[1], float4(h, 0, 0, h), "euler start");
        // The stops keep the ten-times rule, 70, 80 and 90 degrees, since the fixture replaced
        // only the starts of curves 7 to 9.
        ExpectNear4(f.stop->m_QuaternionValues[1], QuaternionFromEulerDegrees(float4(70, 80, 90, 0), 0), "euler stop");
        ExpectNear4(f.reference->m_QuaternionValues[1],
                    withReferencePose ? QuaternionFromEulerDegrees(float4(-7, -8, -9, 0), 0) : float4(h, 0, 0, h),
                    "euler reference");
        EXPECT_EQ(f.start->m_ScaleValues[0], float4(1, 1, 1, 0)) << "unbound: left as it was";
        EXPECT_EQ(f.start->m_FloatValues[0], 10.0f);
        EXPECT_EQ(f.stop->m_FloatValues[0], 100.0f);
        EXPECT_EQ(f.start->m_IntValues[0], 42) << "integers are left alone";
    }
}

TEST(ClipDeltaFills, MasksFloatFormTransformFormAndShortClips)
{
    Fixture f;
    ValueFlagArray* mask = NewValueFlagArray(*f.constant, f.allocator);
    // The other flags of the new mask are expected to be 0, so only the float slot may be filled.
    mask->m_FloatValues[0] = 1;
    FillValuesFromClipDeltas(*f.clip, f.bindings, mask, *f.start, *f.stop, *f.reference);
    EXPECT_EQ(f.start->m_PositionValues[0], float4(0, 0, 0, 0)) << "masked";
    EXPECT_EQ(f.start->m_FloatValues[0], 10.0f);

    // A new fixture, because the float in f is already filled.
    Fixture floatsOnly;
    FillFloatValuesFromClipDeltas(*floatsOnly.clip, floatsOnly.bindings, nullptr, *floatsOnly.start, *floatsOnly.stop,
                                  *floatsOnly.reference);
    EXPECT_EQ(floatsOnly.stop->m_FloatValues[0], 100.0f);
    EXPECT_EQ(floatsOnly.stop->m_PositionValues[0], float4(0, 0, 0, 0));

    // One transform: the position bound, rotation 0 masked out, the scale unbound.
    xform start, stop, reference;
    // Allows every slot and then closes rotation 0, so the identity rotation below can come only
    // from the mask, and the identity scale only from the missing binding.
    SetAllFlags(*mask, 1);
    mask->m_QuaternionValues[0] = 0;
    FillTransformFromClipDeltas(0, 0, 0, *f.clip, f.bindings, mask, start, stop, reference);
    EXPECT_EQ(start.t, float4(0, 1, 2, 0));
    EXPECT_EQ(stop.t, float4(0, 10, 20, 0));
    EXPECT_EQ(start.q, kQuaternionIdentity);
    EXPECT_EQ(stop.s, float4(1, 1, 1, 0));
    FreeValueFlagArray(mask, f.allocator);

    // A clip whose deltas end before an entry's curves leaves that entry alone.
    Fixture shortClip;
    // With 5 deltas the position fits (0 + 3), while the quaternion needs 7, the Euler rotation 10
    // and the float 11.
    shortClip.clip->m_ValueArrayDeltaCount = 5;
    FillValuesFromClipDeltas(*shortClip.clip, shortClip.bindings, nullptr, *shortClip.start, *shortClip.stop,
                             *shortClip.reference);
    EXPECT_EQ(shortClip.start->m_PositionValues[0], float4(0, 1, 2, 0));
    EXPECT_EQ(shortClip.start->m_QuaternionValues[0], kQuaternionIdentity) << "curves 3-6 run past 5";
    EXPECT_EQ(shortClip.start->m_FloatValues[0], 0.0f);
}
