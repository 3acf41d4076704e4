/*
 * Checks the box transforms against hand-worked cases and against each other. The extent form is
 * compared with the corner form over random affine matrices, and the pose forms are run forward
 * and back. Comparisons allow a small tolerance where rounded roots or differing arithmetic are
 * involved, and are exact elsewhere.
 */
#include "Runtime/Geometry/AABBTransform.h"

#include "Runtime/Geometry/GeometryTestHelpers.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace
{
const float kHalfSqrt2 = 0.70710678f;

// Columns are the images of the x, y and z axes.
Matrix4x4f MakeAffine(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis, const Vector3f& translation)
{
    // The sixteen floats run column by column, each axis followed by 0 and the translation by 1,
    // so the matrix stays affine.
    const float data[16] = {xAxis.x, xAxis.y, xAxis.z, 0.0f, yAxis.x,       yAxis.y,       yAxis.z,       0.0f,
                            zAxis.x, zAxis.y, zAxis.z, 0.0f, translation.x, translation.y, translation.z, 1.0f};
    return Matrix4x4f(data);
}
} // namespace

TEST(AABBTransform, TransformAABBGivesTheTightBoxOfTheTransformedBox)
{
    struct Case
    {
        const char* name;
        Matrix4x4f transform;
        AABB box;
        Vector3f center;
        Vector3f extent;
    };
    // In the quarter turn x' = -y and y' = x, so extent (1, 2, 3) becomes (2, 1, 3). In the eighth
    // turn x and y both mix half sizes 1 and 2, giving 3 times 0.7071. The mirrored axis still has
    // a positive extent, and the zero scale flattens z.
    const Case cases[] = {
        {"translation",
         MakeAffine({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}),
         AABB({1, 1, 1}, {1, 2, 3}),
         {2, 3, 4},
         {1, 2, 3}},
        {"quarter turn about z",
         MakeAffine({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}),
         AABB({1, 0, 0}, {1, 2, 3}),
         {0, 1, 0},
         {2, 1, 3}},
        {"eighth turn about z",
         MakeAffine({kHalfSqrt2, kHalfSqrt2, 0}, {-kHalfSqrt2, kHalfSqrt2, 0}, {0, 0, 1}, {0, 0, 0}),
         AABB({1, 0, 0}, {1, 2, 3}),
         {kHalfSqrt2, kHalfSqrt2, 0},
         {3 * kHalfSqrt2, 3 * kHalfSqrt2, 3}},
        {"negative and zero scale",
         MakeAffine({-2, 0, 0}, {0, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}),
         AABB({1, 2, 3}, {1, 2, 3}),
         {-2, 1, 0},
         {2, 1, 0}},
        {"zero extent stays zero",
         MakeAffine({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 5}),
         AABB({1, 2, 3}, {0, 0, 0}),
         {-2, 1, 8},
         {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        AABB result;
        TransformAABB(c.box, c.transform, result);
        EXPECT_VECTOR_NEAR(result.m_Center, c.center, 1e-5f) << c.name;
        EXPECT_VECTOR_NEAR(result.m_Extent, c.extent, 1e-5f) << c.name;

        // Input and output are the same object here. The same arithmetic runs on the same values,
        // so the results must match exactly; writing the center or extent too early would change
        // them.
        AABB inPlace = c.box;
        TransformAABB(inPlace, c.transform, inPlace);
        EXPECT_EQ(inPlace.m_Center, result.m_Center) << c.name;
        EXPECT_EQ(inPlace.m_Extent, result.m_Extent) << c.name;
    }
}

TEST(AABBTransform, ExtentFormAgreesWithTransformedCornersForAffineMatrices)
{
    TestRandom random(7);
    for (int i = 0; i < 200; ++i)
    {
        // The axes are drawn independently, so the matrices include shear, mirroring and uneven
        // scale as well as rotation.
        const Matrix4x4f transform =
            MakeAffine(random.Vector(-2, 2), random.Vector(-2, 2), random.Vector(-2, 2), random.Vector(-10, 10));
        // Half sizes are drawn from 0 upward. A negative one would put the minimum above the
        // maximum, and the two forms would no longer agree.
        const AABB box(random.Vector(-5, 5), random.Vector(0, 3));

        AABB byExtent;
        TransformAABB(box, transform, byExtent);
        const AABB byCorners = TransformAABBByCorners(box, transform);
        EXPECT_VECTOR_NEAR(byExtent.m_Center, byCorners.m_Center, 1e-4f);
        EXPECT_VECTOR_NEAR(byExtent.m_Extent, byCorners.m_Extent, 1e-4f);

        // The same box given by its bounds must end at the same place, which ties the third
        // function to the other two.
        MinMaxAABB minMax;
        TransformMinMaxAABB(MinMaxAABB(box.GetMin(), box.GetMax()), transform, minMax);
        EXPECT_VECTOR_NEAR(minMax.m_Min, byExtent.GetMin(), 1e-4f);
        EXPECT_VECTOR_NEAR(minMax.m_Max, byExtent.GetMax(), 1e-4f);
    }
}

TEST(AABBTransform, TransformMinMaxAABB)
{
    // Minimum and maximum z are both 2: a flat box must stay flat and not be taken for an empty
    // one.
    const MinMaxAABB box(Vector3f(-1.0f, 0.5f, 2.0f), Vector3f(3.0f, 4.0f, 2.0f));
    MinMaxAABB result;
    TransformMinMaxAABB(box, Matrix4x4f::identity, result);
    EXPECT_EQ(result.m_Min, box.m_Min);
    EXPECT_EQ(result.m_Max, box.m_Max);

    // Quarter turn about z: x' = -y, y' = x.
    const Matrix4x4f turn = MakeAffine({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20, 30});
    // With the translation, x' = 10 - y runs from 8 to 10, y' = 20 + x from 20 to 21, and z' from
    // 30 to 33.
    TransformMinMaxAABB(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)), turn, result);
    EXPECT_EQ(result.m_Min, Vector3f(8, 20, 30));
    EXPECT_EQ(result.m_Max, Vector3f(10, 21, 33));
}

TEST(AABBTransform, PoseFormsRotateThenTranslateAndUndoEachOther)
{
    struct Case
    {
        const char* name;
        Quaternionf rotation;
        Vector3f position;
        AABB box;
        Vector3f center;
        Vector3f extent;
    };
    // Quaternions are given as x, y, z, w, with the sine and cosine of half the angle: 0.3827 and
    // 0.9239 belong to 45 degrees. The half turn about x takes center (1, 2, 3) to (1, -2, -3),
    // and the position then makes z -2.
    const Case cases[] = {
        {"identity", Quaternionf::identity, {1, 2, 3}, AABB({1, 1, 1}, {1, 2, 3}), {2, 3, 4}, {1, 2, 3}},
        {"quarter turn about z",
         Quaternionf(0, 0, kHalfSqrt2, kHalfSqrt2),
         {5, 0, 0},
         AABB({1, 0, 0}, {1, 2, 3}),
         {5, 1, 0},
         {2, 1, 3}},
        {"half turn about x", Quaternionf(1, 0, 0, 0), {0, 0, 1}, AABB({1, 2, 3}, {1, 2, 3}), {1, -2, -2}, {1, 2, 3}},
        {"eighth turn about y",
         Quaternionf(0, 0.38268343f, 0, 0.92387953f),
         {0, 0, 0},
         AABB({1, 0, 0}, {1, 1, 1}),
         {kHalfSqrt2, 0, -kHalfSqrt2},
         {2 * kHalfSqrt2, 1, 2 * kHalfSqrt2}},
    };
    for (const Case& c : cases)
    {
        AABB result;
        TransformAABBByPose(c.box, c.position, c.rotation, result);
        EXPECT_VECTOR_NEAR(result.m_Center, c.center, 1e-5f) << c.name;
        EXPECT_VECTOR_NEAR(result.m_Extent, c.extent, 1e-5f) << c.name;

        // Only the center is compared, because a box fitted around a turned box does not shrink
        // when turned back: in the last case the x half size goes from 1 to 1.414 and then to 2.
        AABB back;
        InverseTransformAABBByPose(result, c.position, c.rotation, back);
        EXPECT_VECTOR_NEAR(back.m_Center, c.box.m_Center, 1e-5f) << c.name;
    }

    // Quarter turns map the extent back exactly; the eighth turn would grow it again.
    AABB back;
    // The center less the position is (0, 1, 0), which the reverse quarter turn takes to (1, 0,
    // 0).
    InverseTransformAABBByPose(AABB({5, 1, 0}, {2, 1, 3}), {5, 0, 0}, Quaternionf(0, 0, kHalfSqrt2, kHalfSqrt2), back);
    EXPECT_VECTOR_NEAR(back.m_Center, Vector3f(1, 0, 0), 1e-5f);
    EXPECT_VECTOR_NEAR(back.m_Extent, Vector3f(1, 2, 3), 1e-5f);

    // A unit cube turned by 45 degrees about y reaches 0.7071 + 0.7071 along x and z, whichever
    // way it turns, and keeps its half size of 1 along y.
    InverseTransformAABBByPose(AABB({0, 0, 0}, {1, 1, 1}), {0, 0, 0}, Quaternionf(0, 0.38268343f, 0, 0.92387953f),
                               back);
    EXPECT_VECTOR_NEAR(back.m_Extent, Vector3f(2 * kHalfSqrt2, 1, 2 * kHalfSqrt2), 1e-5f);
}
