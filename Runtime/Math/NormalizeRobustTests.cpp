/*
 * Checks the robust normalisation against hand-worked vectors, then at the ends of the float range
 * and at zero, including the two scale outputs.
 */
#include "Runtime/Math/NormalizeRobust.h"

#include "Runtime/Math/MathTestUtilities.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MathTest;

TEST(NormalizeRobust, KnownValues)
{
    float invScaledLength = -1.0f, maxComponent = -1.0f;
    // The largest magnitude is 4, so the ratios are 0, -0.75 and 1, their squares sum to 1.5625
    // and the scaled reciprocal is 0.8. Dividing that by 4 gives the 0.2 expected below.
    Vector3f n = NormalizeRobust(Vector3f(0, -3, 4), invScaledLength, maxComponent, 1e-30f);
    ExpectVectorNear(Vector3f(0, -0.6f, 0.8f), n, 1e-7f);
    EXPECT_NEAR(invScaledLength, 0.8f, 1e-7f);
    EXPECT_EQ(maxComponent, 4.0f);

    float invLength = -1.0f;
    NormalizeRobustWithInvLength(Vector3f(0, -3, 4), invLength, 1e-30f);
    EXPECT_NEAR(invLength, 0.2f, 1e-7f);
}

TEST(NormalizeRobust, TinyHugeAndZeroVectors)
{
    struct Case
    {
        Vector3f v;
        float epsilon;
        Vector3f expected;
    };
    const float third = float(1.0 / std::sqrt(3.0));
    // The first two rows differ only in epsilon, which decides whether 1e-30 counts as a direction
    // or as zero. Squaring 3e38 would overflow a float, but the ratios there are all plus or minus
    // one.
    const Case cases[] = {
        {Vector3f(1e-30f, 0, 0), 1e-40f, Vector3f(1, 0, 0)},
        {Vector3f(1e-30f, 0, 0), 1e-20f, Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 0), 0.0f, Vector3f(0, 1, 0)},
        {Vector3f(-3e38f, 3e38f, -3e38f), 0.0f, Vector3f(-third, third, -third)},
        {Vector3f(1e-25f, -2e-25f, 2e-25f), 1e-40f, Vector3f(1 / 3.0f, -2 / 3.0f, 2 / 3.0f)},
        // Components within epsilon are dropped.
        {Vector3f(5, 1e-6f, -1e-6f), 1e-5f, Vector3f(1, 0, 0)},
        {Vector3f(0, 0, -2), 0.0f, Vector3f(0, 0, -1)},
    };
    for (const Case& c : cases)
    {
        float invScaledLength, maxComponent;
        Vector3f n = NormalizeRobust(c.v, invScaledLength, maxComponent, c.epsilon);
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
        ExpectVectorNear(c.expected, n, 1e-6f);
        EXPECT_TRUE(std::isfinite(invScaledLength) && std::isfinite(maxComponent));
    }

    float invScaledLength, maxComponent;
    NormalizeRobust(Vector3f(1e-30f, 0, 0), invScaledLength, maxComponent, 1e-20f);
    EXPECT_EQ(invScaledLength, 0.0f);
    EXPECT_EQ(maxComponent, 1.0f);
}
