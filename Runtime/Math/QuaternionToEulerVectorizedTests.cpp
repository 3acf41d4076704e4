/*
 * Measures QuaternionToEulerVectorized against QuaternionToEuler on a grid of angles away from
 * gimbal lock. The locked branch is tested on its own, because there the two conversions zero
 * different axes and their angles cannot be compared. Those tests rebuild the rotation or use a
 * double-precision formula instead, and the last one brackets the switch between the branches.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/MathTestUtilities.h"

#include <gtest/gtest.h>

namespace QuaternionToEulerVectorizedTests
{

using namespace MathTest;

namespace
{
constexpr int kAppliedAxes[kRotationOrderCount][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
}

TEST(QuaternionToEulerVectorized, AgreesWithTheExactConversion)
{
    const float outer[] = {-3.1f, -2.0f, -0.6f, 0.0f, 0.25f, 1.4f, 2.9f};
    // Stopping at 1.45 keeps both conversions on their regular formulas: sin(1.45) squared is
    // about 0.985.
    const float middle[] = {-1.45f, -0.8f, 0.0f, 0.3f, 1.1f, 1.45f};
    float worst = 0.0f;
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        for (float a : outer)
            for (float b : middle)
                for (float c : outer)
                {
                    Vector3f e;
                    e[kAppliedAxes[order][0]] = a;
                    e[kAppliedAxes[order][1]] = b;
                    e[kAppliedAxes[order][2]] = c;
                    const Quaternionf q = EulerToQuaternion(e, RotationOrder(order));
                    const Vector3f exact = QuaternionToEuler(q, RotationOrder(order));
                    const Vector4f approx = QuaternionToEulerVectorized(q, RotationOrder(order));
                    // The fourth lane is unspecified, so only three are read.
                    for (int axis = 0; axis < 3; ++axis)
                        worst = std::max(worst, std::fabs(exact[axis] - approx[axis]));
                }
    }
    // One assertion on the largest error bounds the approximation over the whole grid.
    EXPECT_LT(worst, 2e-6f);
}

TEST(QuaternionToEulerVectorized, GimbalLockZeroesTheLastAxis)
{
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        const int first = kAppliedAxes[order][0];
        const int mid = kAppliedAxes[order][1];
        const int last = kAppliedAxes[order][2];
        for (float middleAngle : {kPI / 2, -kPI / 2})
        {
            Vector3f input;
            // The first axis absorbs the last: 0.5 should come back as 0.7 or 0.3, depending on
            // the order and the sign of the middle angle.
            input[first] = 0.5f;
            input[mid] = middleAngle;
            input[last] = 0.2f;
            const Quaternionf q = EulerToQuaternion(input, RotationOrder(order));
            const Vector4f euler = QuaternionToEulerVectorized(q, RotationOrder(order));
            SCOPED_TRACE(testing::Message() << "order " << order << " middle " << middleAngle);
            EXPECT_EQ(euler[last], 0.0f);
            EXPECT_NEAR(euler[mid], middleAngle, 1e-3f);
            Vector3f angles(euler.x, euler.y, euler.z);
            const Quaternionf back = EulerToQuaternion(angles, RotationOrder(order));
            ExpectSameRotation(q, back, 1e-3f);
        }
    }
    // Order XYZ: the first axis follows atan2(2xw(yy + zz), (ww - xx)(yy + zz)).
    const Quaternionf q = EulerToQuaternion(Vector3f(0.4f, kPI / 2, 0.0f), kOrderXYZ);
    // The common factor s is positive, about 0.5 here, so it scales both atan2 arguments without
    // changing the angle, which comes out near 0.4.
    const double s = double(q.y) * q.y + double(q.z) * q.z;
    const double expected = std::atan2(2.0 * q.x * q.w * s, (double(q.w) * q.w - double(q.x) * q.x) * s);
    EXPECT_NEAR(float(expected), QuaternionToEulerVectorized(q, kOrderXYZ).x, 2e-6f);
}

TEST(QuaternionToEulerVectorized, GimbalThreshold)
{
    // Order XYZ: locked when (2D)^2 >= 0.99999595, that is |sin(y)| >= 0.999997975.
    struct Case
    {
        double sinMiddle;
        bool locked;
    };
    // Squared, 0.999996 is about 0.999992, below the limit, and 0.999999 is about 0.999998, above
    // it.
    const Case cases[] = {{0.999996, false}, {0.9999990, true}, {-0.999996, false}, {-0.9999990, true}};
    for (const Case& c : cases)
    {
        const Quaternionf q = EulerToQuaternion(Vector3f(0.3f, float(std::asin(c.sinMiddle)), 0.2f), kOrderXYZ);
        const float twoD = 2.0f * (q.x * q.z - q.y * q.w);
        // Confirms that float rounding left the input on the intended side of the threshold.
        ASSERT_EQ(c.locked, twoD * twoD >= 0.99999595f) << "premise: 2D = " << twoD;
        const Vector4f e = QuaternionToEulerVectorized(q, kOrderXYZ);
        SCOPED_TRACE(testing::Message() << "sin " << c.sinMiddle);
        if (c.locked)
        {
            // In order XYZ z is applied last, so it is the angle that shows which branch ran.
            EXPECT_EQ(e.z, 0.0f);
        }
        else
        {
            EXPECT_NEAR(e.z, 0.2f, 0.05f);
        }
    }
}

} // namespace QuaternionToEulerVectorizedTests
