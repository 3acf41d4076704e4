/*
 * Checks the quaternion functions against references built another way: angles applied one axis at
 * a time, matrices multiplied into vectors, or interpolation redone in double. Since q and -q are
 * the same rotation, many tests compare what a result does to a few probe vectors rather than its
 * components. Component checks are kept for cases where the sign or exact value matters. The axis
 * table lets the Euler tests run one body over all six rotation orders, so its rows must stay in
 * step with the RotationOrder values.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/MathTestUtilities.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MathTest;

namespace
{
// Axes in the order their rotations are applied, per rotation order.
constexpr int kAppliedAxes[kRotationOrderCount][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

// Builds the expected vector without EulerToQuaternion. Angles are picked by axis, not by
// position: order 4 (ZXY) turns by euler[2], then euler[0], then euler[1].
Vector3f ApplyEulerSequentially(const Vector3f& euler, int order, Vector3f v)
{
    for (int axis : kAppliedAxes[order])
        v = RotateAboutAxis(v, axis, euler[axis]);
    return v;
}

// A rotation is linear, so agreement on the three basis vectors settles it; the fourth vector
// mixes all components with unequal sizes and signs.
const Vector3f kProbeVectors[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0.3f, -0.7f, 0.2f)};

// Compares the effect of the rotations, so a result with all four signs flipped still passes.
void ExpectSameRotationOnProbes(const Quaternionf& expected, const Quaternionf& actual, float tolerance)
{
    for (const Vector3f& v : kProbeVectors)
        ExpectVectorNear(RotateBySandwich(expected, v), RotateBySandwich(actual, v), tolerance);
}
} // namespace

TEST(Quaternion, HamiltonProductComposesRotations)
{
    const Quaternionf a = AxisAngle(Normalize(Vector3f(1, 2, -1)), 0.9);
    const Quaternionf b = AxisAngle(Normalize(Vector3f(-3, 0, 1)), 2.1);
    const Quaternionf c = AxisAngle(Vector3f(0, 1, 0), -0.4);
    // b must act first. Products of turns about different axes do not commute, so swapped operands
    // would fail here.
    for (const Vector3f& v : kProbeVectors)
        ExpectVectorNear(RotateBySandwich(a, RotateBySandwich(b, v)), RotateBySandwich(a * b, v), 1e-5f);
    Quaternionf abc;
    QuaternionProduct3(a, b, c, abc);
    for (const Vector3f& v : kProbeVectors)
        ExpectVectorNear(RotateBySandwich(a, RotateBySandwich(b, RotateBySandwich(c, v))), RotateBySandwich(abc, v),
                         1e-5f);
    // Exact equality is fair: each component is multiplied by 1 and every other term is a zero.
    EXPECT_EQ(a * Quaternionf::identity, a);
    ExpectSameRotation(Quaternionf::identity, a * Conjugate(a), 1e-6f);

    // The compile-time form and the run-time (SIMD) form agree bit for bit.
    constexpr Quaternionf p(0.1f, -0.7f, 0.3f, 0.6f);
    constexpr Quaternionf q(-0.45f, 0.2f, 0.8f, -0.35f);
    constexpr Quaternionf atCompileTime = p * q;
    // Reading x through a volatile stops runtimeP from being a constant, so the product below goes
    // through the run-time branch of operator*.
    volatile float lane = p.x;
    const Quaternionf runtimeP(lane, p.y, p.z, p.w);
    EXPECT_EQ(atCompileTime, runtimeP * q);
    // Worked by hand.
    EXPECT_NEAR(atCompileTime.x, -0.925f, 1e-6f);
    // y = 0.6 * 0.2 - 0.1 * 0.8 + 0.7 * 0.35 - 0.3 * 0.45 = 0.12 - 0.08 + 0.245 - 0.135.
    EXPECT_NEAR(atCompileTime.y, 0.15f, 1e-6f);
    EXPECT_NEAR(atCompileTime.z, 0.08f, 1e-6f);
    EXPECT_NEAR(atCompileTime.w, -0.265f, 1e-6f);
}

TEST(Quaternion, EulerToQuaternionAppliesAxesInOrder)
{
    // A quaternion stores the half angle, so a turn of pi/2 has the sine and cosine of pi/4.
    const float s = std::sin(kPI / 4), c = std::cos(kPI / 4);
    EXPECT_TRUE(
        CompareApproximately(Quaternionf(0, s, 0, c), EulerToQuaternion(Vector3f(0, kPI / 2, 0), kOrderZXY), 1e-6f));
    // CompareApproximately takes the absolute dot product and would accept -q as well; the
    // component checks also pin the sign.
    const Quaternionf q = EulerToQuaternion(Vector3f(0, kPI / 2, 0), kOrderZXY);
    EXPECT_NEAR(q.x, 0.0f, 1e-7f);
    EXPECT_NEAR(q.y, s, 1e-7f);
    EXPECT_NEAR(q.z, 0.0f, 1e-7f);
    EXPECT_NEAR(q.w, c, 1e-7f);

    // With one nonzero angle every order gives the same quaternion.
    for (int axis = 0; axis < 3; ++axis)
    {
        Vector3f euler(0, 0, 0);
        euler[axis] = 0.7f;
        const Quaternionf reference = EulerToQuaternion(euler, kOrderXYZ);
        for (int order = 0; order < kRotationOrderCount; ++order)
            EXPECT_EQ(reference, EulerToQuaternion(euler, RotationOrder(order)));
    }

    // Only the forward conversion is used, so angles may leave the round-trip ranges: 2.5 about z
    // is beyond pi/2 where z is the middle axis.
    const Vector3f angles[] = {Vector3f(0.3f, -1.2f, 2.5f), Vector3f(-2.0f, 0.4f, -0.9f), Vector3f(1.5f, 1.5f, 1.5f)};
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        for (const Vector3f& e : angles)
        {
            const Quaternionf q = EulerToQuaternion(e, RotationOrder(order));
            for (const Vector3f& v : kProbeVectors)
                ExpectVectorNear(ApplyEulerSequentially(e, order, v), RotateBySandwich(q, v), 1e-5f);
        }
    }
}

TEST(Quaternion, EulerRoundTripsInEveryOrder)
{
    // Middle axis inside (-pi/2, pi/2), the others inside (-pi, pi).
    const float outer[] = {-3.0f, -1.7f, -0.5f, 0.0f, 0.8f, 2.2f, 3.1f};
    // 1.55 is close to pi/2 yet not locked: sin(1.55) / 2 is about 0.49989, under the 0.499999
    // threshold.
    const float middle[] = {-1.5f, -0.9f, 0.0f, 0.35f, 1.2f, 1.55f};
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        const int first = kAppliedAxes[order][0];
        const int mid = kAppliedAxes[order][1];
        const int last = kAppliedAxes[order][2];
        for (float a : outer)
            for (float b : middle)
                for (float c : outer)
                {
                    Vector3f e;
                    e[first] = a;
                    e[mid] = b;
                    e[last] = c;
                    // Inside these ranges each rotation has one angle triple, so the angles
                    // themselves can be compared.
                    const Vector3f back =
                        QuaternionToEuler(EulerToQuaternion(e, RotationOrder(order)), RotationOrder(order));
                    SCOPED_TRACE(testing::Message()
                                 << "order " << order << " euler " << e.x << " " << e.y << " " << e.z);
                    // The tolerance is wide because asin steepens near 1: at 1.55 its slope is
                    // about 48, which magnifies rounding in the quaternion.
                    ExpectVectorNear(e, back, 2e-3f);
                }
    }
}

TEST(Quaternion, EulerGimbalLockZeroesTheFirstAxis)
{
    // Order ZXY with x = pi/2 alone: D = -0.5. In single precision 2D is 1 - 6e-8, and asin
    // that close to 1 is only good to about 3.5e-4.
    const Vector3f e = QuaternionToEuler(EulerToQuaternion(Vector3f(kPI / 2, 0, 0), kOrderZXY), kOrderZXY);
    EXPECT_NEAR(e.x, kPI / 2, 4e-4f);
    EXPECT_EQ(e.y, 0.0f);
    EXPECT_EQ(e.z, 0.0f);

    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        const int first = kAppliedAxes[order][0];
        const int mid = kAppliedAxes[order][1];
        const int last = kAppliedAxes[order][2];
        for (float middleAngle : {kPI / 2, -kPI / 2})
        {
            // At the lock the first and last axes turn about the same line, so 0.6 and -0.3 cannot
            // be told apart afterwards. The last angle should come back as 0.3 or -0.9, depending
            // on the order and the sign of the middle angle.
            Vector3f input;
            input[first] = 0.6f;
            input[mid] = middleAngle;
            input[last] = -0.3f;
            const Quaternionf q = EulerToQuaternion(input, RotationOrder(order));
            const Vector3f euler = QuaternionToEuler(q, RotationOrder(order));
            SCOPED_TRACE(testing::Message() << "order " << order << " middle " << middleAngle);
            EXPECT_EQ(euler[first], 0.0f);
            EXPECT_NEAR(euler[mid], middleAngle, 2e-3f);
            // The last axis absorbs the rest: the rotation is unchanged.
            ExpectSameRotationOnProbes(q, EulerToQuaternion(euler, RotationOrder(order)), 2e-3f);
        }
    }
}

TEST(Quaternion, QuaternionToMatrixRotatesLikeTheQuaternion)
{
    const Quaternionf rotations[] = {Quaternionf::identity, AxisAngle(Vector3f(1, 0, 0), kPI),
                                     AxisAngle(Normalize(Vector3f(1, -2, 3)), 1.9),
                                     AxisAngle(Normalize(Vector3f(-1, 1, 1)), -0.3)};
    for (const Quaternionf& q : rotations)
    {
        Matrix3x3f m3;
        QuaternionToMatrix3x3(q, m3);
        // Filled with nines so that an element QuaternionToMatrix leaves unwritten shows up in the
        // checks below.
        Matrix4x4f m4 = MakeMatrix({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        QuaternionToMatrix(q, m4);
        for (const Vector3f& v : kProbeVectors)
        {
            ExpectVectorNear(RotateBySandwich(q, v), m3.MultiplyVector3(v), 1e-6f);
            ExpectVectorNear(RotateBySandwich(q, v), m4.MultiplyPoint3(v), 1e-6f);
        }
        EXPECT_EQ(m4.Get(3, 0), 0.0f);
        EXPECT_EQ(m4.Get(0, 3), 0.0f);
        EXPECT_EQ(m4.Get(3, 3), 1.0f);
    }
}

TEST(Quaternion, MatrixToQuaternionCoversEveryBranch)
{
    // The diagonal (1, -1, -1) has trace -1 with x largest, and the expected components are exact
    // in float, so EXPECT_EQ is used.
    Matrix3x3f halfTurnX = Matrix3x3f::identity;
    halfTurnX.Get(1, 1) = -1.0f;
    halfTurnX.Get(2, 2) = -1.0f;
    Quaternionf q;
    MatrixToQuaternion(halfTurnX, q);
    EXPECT_EQ(q, Quaternionf(1, 0, 0, 0));

    // Positive trace, and the three largest-diagonal cases.
    const Quaternionf rotations[] = {
        AxisAngle(Normalize(Vector3f(1, 2, 3)), 0.5), AxisAngle(Normalize(Vector3f(1, 0.1f, 0.2f)), 3.0),
        AxisAngle(Normalize(Vector3f(0.1f, 1, -0.2f)), 3.0), AxisAngle(Normalize(Vector3f(0.2f, -0.1f, 1)), -3.0),
        AxisAngle(Vector3f(0, 0, 1), kPI)};
    // A rotation by t has trace 1 + 2cos(t): about 2.76 for 0.5 radians but -0.98 for 3.0. The
    // near half turns therefore have a negative trace, and the dominant axis decides which
    // diagonal entry is largest.
    for (const Quaternionf& expected : rotations)
    {
        Matrix4x4f m;
        // The translation is nonzero to show that it does not leak into the extracted rotation.
        m.SetTR(Vector3f(4, 5, 6), expected);
        Quaternionf fromMatrix;
        Matrix4x4ToQuaternion(m, fromMatrix);
        ExpectSameRotation(expected, fromMatrix, 1e-6f);
        EXPECT_NEAR(Magnitude(fromMatrix), 1.0f, 1e-6f);
    }

    // The result is normalised even for a scaled rotation block.
    Matrix3x3f scaled;
    QuaternionToMatrix3x3(rotations[0], scaled);
    for (float& e : scaled.m_Data)
        e *= 1.01f;
    MatrixToQuaternion(scaled, q);
    EXPECT_NEAR(Magnitude(q), 1.0f, 1e-6f);
}

TEST(Quaternion, SlerpInterpolatesTheAngle)
{
    const Vector3f axis = Normalize(Vector3f(1, 1, 0));
    const Quaternionf a = AxisAngle(axis, 0.2);
    // The angles differ by 1.6, so the dot product is cos(0.8), about 0.70, well below the 0.95
    // where Slerp turns linear.
    const Quaternionf b = AxisAngle(axis, 1.8);
    // Values of t outside [0, 1] extrapolate: 1.5 gives 0.2 + 2.4 = 2.6 radians and -0.5 gives
    // -0.6.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 1.5f, -0.5f})
        ExpectSameRotation(AxisAngle(axis, 0.2 + 1.6 * t), Slerp(a, b, t), 2e-6f);
    // The shorter way round: -b is the same rotation as b.
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectSameRotation(AxisAngle(axis, 0.2 + 1.6 * t), Slerp(a, -b, t), 2e-6f);
}

TEST(Quaternion, SlerpOfOppositeSignsAndNearbyRotations)
{
    // The dot product of q and -q is -1, yet there is no rotation between them, so each t must
    // return q. Comparing components also requires the sign of the first argument.
    const Quaternionf q = AxisAngle(Normalize(Vector3f(2, -1, 3)), 1.2);
    for (float t : {0.0f, 0.4f, 1.0f, 2.0f})
    {
        const Quaternionf r = Slerp(q, -q, t);
        EXPECT_NEAR(r.x, q.x, 1e-6f);
        EXPECT_NEAR(r.y, q.y, 1e-6f);
        EXPECT_NEAR(r.z, q.z, 1e-6f);
        EXPECT_NEAR(r.w, q.w, 1e-6f);
    }
    // Dot above 0.95 takes the normalised linear path, which away from t = 0.5 differs from the
    // spherical one in the sixth decimal.
    const Quaternionf a = AxisAngle(Vector3f(0, 1, 0), 0.1);
    const Quaternionf b = AxisAngle(Vector3f(0, 1, 0), 0.6);
    // Guards the premise: the half angles differ by 0.25 and cos(0.25) is about 0.969. Closer to
    // 0.95, the test could slip onto the spherical path.
    ASSERT_GE(Dot(a, b), 0.95f);
    for (float t : {0.2f, 0.5f, 0.9f})
    {
        double lerp[4];
        double length = 0.0;
        for (int i = 0; i < 4; ++i)
        {
            lerp[i] = a[i] + (double(b[i]) - a[i]) * t;
            length += lerp[i] * lerp[i];
        }
        const Quaternionf r = Slerp(a, b, t);
        // 2e-7 is tight enough to reject a spherical result at t = 0.2 and 0.9; at 0.5 both paths
        // meet.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(float(lerp[i] / std::sqrt(length)), r[i], 2e-7f);
        EXPECT_NEAR(Magnitude(r), 1.0f, 1e-6f);
    }
}

TEST(Quaternion, LookRotation)
{
    // Length 3 on purpose: the expected direction is (1/3, 2/3, -2/3), so the function has to cope
    // with an unnormalised view.
    const Vector3f view = Vector3f(1, 2, -2);
    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(view, Vector3f(0, 1, 0), &q));
    ExpectVectorNear(Normalize(view), RotateBySandwich(q, Vector3f(0, 0, 1)), 1e-6f);
    // The rotated x axis is perpendicular to up.
    EXPECT_NEAR(Dot(RotateBySandwich(q, Vector3f(1, 0, 0)), Vector3f(0, 1, 0)), 0.0f, 1e-6f);
    // A basis turned half way round the view axis would pass both checks above; this one rejects
    // it.
    EXPECT_GT(RotateBySandwich(q, Vector3f(0, 1, 0)).y, 0.0f);

    const Quaternionf untouched(0.5f, 0.5f, 0.5f, 0.5f);
    // A view parallel to up leaves no sideways axis, and a zero view has no direction. Both must
    // fail without writing to out.
    for (const Vector3f& badView : {Vector3f(0, 3, 0), Vector3f(0, 0, 0)})
    {
        Quaternionf out = untouched;
        EXPECT_FALSE(LookRotationToQuaternion(badView, Vector3f(0, 1, 0), &out));
        EXPECT_EQ(out, untouched);
    }
}

TEST(Quaternion, FromToRotation)
{
    struct Case
    {
        Vector3f from, to;
    };
    // Besides general pairs, covers equal vectors and opposite ones, whose cross product is zero
    // and so gives no rotation axis.
    const Case cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-2, 0.5f, 1))},
        {Vector3f(0, 0, 1), Vector3f(0, 0, 1)},
        {Vector3f(0, 1, 0), Vector3f(0, -1, 0)},
        {Normalize(Vector3f(1, 1, 0)), Normalize(Vector3f(-1, -1, 0))},
    };
    for (const Case& c : cases)
    {
        const Quaternionf q = FromToQuaternion(c.from, c.to);
        ExpectVectorNear(c.to, RotateBySandwich(q, c.from), 1e-5f);
        EXPECT_NEAR(Magnitude(q), 1.0f, 1e-6f);
    }
    // Opposite x axes: a half turn about y.
    ExpectSameRotation(Quaternionf(0, 1, 0, 0), FromToQuaternion(Vector3f(1, 0, 0), Vector3f(-1, 0, 0)), 1e-7f);
}

TEST(Quaternion, EulerGimbalThreshold)
{
    // Order XYZ: 2D = -sin(y). |D| < 0.499999 keeps the regular formulas.
    struct Case
    {
        double sinMiddle;
        bool locked;
    };
    // Halving the sines gives |D| of 0.499998 for the unlocked cases and about 0.4999996 and
    // 0.49999975 for the locked ones.
    const Case cases[] = {{0.999996, false}, {0.999999 + 2e-7, true}, {-0.999996, false}, {-0.9999995, true}};
    for (const Case& c : cases)
    {
        const Quaternionf q = EulerToQuaternion(Vector3f(0.3f, float(std::asin(c.sinMiddle)), 0.2f), kOrderXYZ);
        const float d = q.x * q.z - q.y * q.w;
        // Rounding the angle and quaternion to float could push D over the threshold, so the
        // expected side is asserted before the result is judged.
        ASSERT_EQ(c.locked, std::fabs(d) >= 0.499999f) << "premise: D = " << d;
        const Vector3f e = QuaternionToEuler(q, kOrderXYZ);
        SCOPED_TRACE(testing::Message() << "sin " << c.sinMiddle);
        if (c.locked)
        {
            EXPECT_EQ(e.x, 0.0f);
        }
        else
        {
            EXPECT_NEAR(e.x, 0.3f, 0.05f);
            EXPECT_NEAR(e.z, 0.2f, 0.05f);
        }
        // Single angles are poorly determined this near the lock, but the rotation they rebuild is
        // still held to 1e-3.
        ExpectSameRotationOnProbes(q, EulerToQuaternion(e, kOrderXYZ), 1e-3f);
    }
}
