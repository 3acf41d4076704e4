#include "Runtime/Geometry/LineStripGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A line strip record over arrays of its own.
struct Strip
{
    explicit Strip(uint64_t count, int32_t alignment = kLineAlignmentTransformZ, bool closed = false)
        : positions(count), lengths(count), ratios(count), perpendiculars(count), joins(count > 2 ? count - 2 : 1)
    {
        data = {positions.data(),
                lengths.data(),
                ratios.data(),
                perpendiculars.data(),
                joins.data(),
                {0, 0},
                count,
                alignment,
                static_cast<uint8_t>(closed ? 1 : 0)};
    }
    float Calculate(const std::vector<Vector3f>& points, float width, const Matrix4x4f& matrix = Matrix4x4f::identity)
    {
        float total[4] = {0, 0, 0, 0};
        CalculateLineStripData(data, total, matrix, points.data(), width);
        EXPECT_EQ(total[0], total[3]);
        return total[0];
    }

    std::vector<Vector4f> positions;
    std::vector<float> lengths;
    std::vector<float> ratios;
    std::vector<Vector2f> perpendiculars;
    std::vector<Vector2f> joins;
    LineStripData data;
};

void ExpectNear(const Vector2f& actual, const Vector2f& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(LineStripGeometry, TwoPointsHaveOneSegmentAndNoJoins)
{
    Strip strip(2);
    strip.joins[0] = Vector2f(7, 7);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0, 0, 5));
    EXPECT_FLOAT_EQ(strip.Calculate({Vector3f(0, 0, 0), Vector3f(3, 4, 0)}, 1.0f, matrix), 5.0f);
    EXPECT_EQ(strip.lengths[0], 0.0f);
    EXPECT_FLOAT_EQ(strip.lengths[1], 5.0f);
    EXPECT_FLOAT_EQ(strip.ratios[1], 2.5f);
    EXPECT_EQ(strip.positions[1], Vector4f(3, 4, 5, 1));
    EXPECT_EQ(strip.joins[0], Vector2f(7, 7)) << "no joins for two points";
    ExpectNear(strip.perpendiculars[0], Vector2f(-0.8f, 0.6f));

    Strip same(2);
    EXPECT_EQ(same.Calculate({Vector3f(1, 1, 1), Vector3f(1, 1, 1)}, 1.0f), 1e-6f) << "at least 1e-6";
}

TEST(LineStripGeometry, CoincidentPointsBorrowTheNextOrLastUsableDirection)
{
    Strip strip(4);
    strip.Calculate({Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)}, 10.0f);
    // Moving along +x: the delta (-1, 0) gives the perpendicular (0, 1), borrowed by point 0 from
    // the next segment and by point 3 from the last usable one.
    for (int i = 0; i < 4; ++i)
        ExpectNear(strip.perpendiculars[i], Vector2f(0, 1));

    Strip still(3);
    still.Calculate({Vector3f(2, 2, 0), Vector3f(2, 2, 0), Vector3f(2, 2, 0)}, 1.0f);
    for (int i = 0; i < 3; ++i)
        ExpectNear(still.perpendiculars[i], Vector2f(0, -1)); // the direction delta (1, 0, 0, 0)
}

TEST(LineStripGeometry, AClosedLoopCountsItsClosingSegmentOnce)
{
    Strip strip(6, kLineAlignmentTransformZ, true);
    const float total = strip.Calculate({Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(3, 4, 0)}, 0.1f);
    EXPECT_FLOAT_EQ(total, 12.0f);
    EXPECT_EQ(strip.lengths[0], 0.0f);
    EXPECT_EQ(strip.lengths[1], 0.0f);
    EXPECT_EQ(strip.lengths[5], 0.0f);
    EXPECT_FLOAT_EQ(strip.lengths[2], 3.0f);
    EXPECT_FLOAT_EQ(strip.lengths[3], 4.0f);
    EXPECT_FLOAT_EQ(strip.lengths[4], 5.0f);
    EXPECT_EQ(strip.positions[0], strip.positions[3]);
    EXPECT_EQ(strip.positions[4], strip.positions[1]);
    EXPECT_EQ(strip.positions[5], strip.positions[2]);
}

TEST(LineStripGeometry, JoinsOfStraightAndRightAngledStrips)
{
    Strip straight(3);
    straight.Calculate({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)}, 0.5f);
    ExpectNear(straight.joins[0], Vector2f(0, -1)); // equal perpendiculars give -D1

    // Perpendiculars (0, 1) then (1, +0), width ratio 1 (limit 3). The zero's sign decides the
    // clamped slope, so the points are placed to give the second perpendicular a positive zero:
    // the turn's x difference is -0 - +0 (a translation of -0 keeps the -0 through the matrix).
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 3) = -0.0f;
    Strip turn(3);
    turn.Calculate({Vector3f(-1, -0.0f, -1), Vector3f(-0.0f, -0.0f, -1), Vector3f(0, -1, -1)}, 0.5f, matrix);
    ExpectNear(turn.perpendiculars[1], Vector2f(0, 1));
    ASSERT_EQ(turn.perpendiculars[2], Vector2f(1, 0));
    ASSERT_FALSE(std::signbit(turn.perpendiculars[2].y));
    EXPECT_FLOAT_EQ(turn.ratios[0], 1.0f);
    ExpectNear(turn.joins[0], Vector2f(-0.99999f, -1.0f));

    // The same turn with width ratio 0.3 (limit 1): the join normalised.
    Strip narrow(3);
    narrow.Calculate({Vector3f(-0.6f, -0.0f, -1), Vector3f(-0.0f, -0.0f, -1), Vector3f(0, -2, -1)}, 1.0f, matrix);
    EXPECT_FLOAT_EQ(narrow.ratios[0], 0.3f);
    const float length = std::sqrt(0.99999f * 0.99999f + 1.0f);
    ExpectNear(narrow.joins[0], Vector2f(-0.99999f / length, -1.0f / length));

    // With a negative zero the slope clamps the other way and the miter leans past -1.
    Strip mirrored(3);
    mirrored.Calculate({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, -1, 0)}, 0.5f);
    ASSERT_TRUE(std::signbit(mirrored.perpendiculars[2].y));
    ExpectNear(mirrored.joins[0], Vector2f(-1.00001f, -1.0f));
}

TEST(LineStripGeometry, ViewAlignmentCrossesTheSegmentWithThePositionVector)
{
    // A segment along x at z = 10 in view space: S x delta has x, y = (0, -10 * -1) / its length.
    Strip strip(2, kLineAlignmentView);
    strip.Calculate({Vector3f(0, 0, 10), Vector3f(1, 0, 10)}, 1.0f);
    ExpectNear(strip.perpendiculars[1], Vector2f(0, -1));
    // A zero coordinate counts as 0.01, keeping its sign.
    EXPECT_GT(std::fabs(strip.perpendiculars[0].y), 0.99f);
}

TEST(LineStripGeometry, LineVerticesTransformThePointAndCarryColourAndCoordinates)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));
    matrix.Get(0, 0) = 2.0f;
    matrix.Get(2, 2) = 4.0f;
    uint8_t bytes[24 + 52];
    uint8_t* cursor = bytes;
    WriteLineVertex(cursor, matrix, Vector3f(1, 1, 1), 0xAABBCCDDu, 0.25f, 0.75f);
    EXPECT_EQ(cursor, bytes + 24);
    LineVertex plain;
    std::memcpy(&plain, bytes, sizeof(plain));
    EXPECT_EQ(plain.position, Vector3f(3, 3, 7));
    EXPECT_EQ(plain.color, 0xAABBCCDDu);
    EXPECT_EQ(plain.u, 0.25f);
    EXPECT_EQ(plain.v, 0.75f);

    WriteLineVertexWithTangent(cursor, matrix, Vector3f(0, 0, 0), 7u, 0.5f, Vector2f(1, 2), 1.0f);
    EXPECT_EQ(cursor, bytes + 24 + 52);
    LineVertexWithTangent tangent;
    std::memcpy(&tangent, bytes + 24, sizeof(tangent));
    EXPECT_EQ(tangent.position, Vector3f(1, 2, 3));
    EXPECT_EQ(tangent.normal, Vector3f(0, 0, 4));
    // col0 x 2 - col1 x 1 = (4, 0, 0) - (0, 1, 0).
    EXPECT_EQ(tangent.tangent, Vector4f(4, -1, 0, 1));
    EXPECT_EQ(tangent.color, 7u);
    EXPECT_EQ(tangent.v, 1.0f);
}
} // namespace
