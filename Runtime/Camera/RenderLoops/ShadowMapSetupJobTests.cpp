/*
 * Builds small scenes of one light and box-shaped casters, runs them through PrepareShadowMap and
 * checks what the setup job leaves in the ShadowMapJobHeader. A test first sets the quality level
 * and device flags it needs, then makes the light, adds casters and calls Prepare, which waits for
 * the job's fence before the header is read. The fixture holds the returned headers until
 * TearDown, so a test can compare two of them. World-to-shadow matrices are checked by sending
 * known points through them with Apply. The last test calls FlipProjectionDepth directly, without
 * a scene.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapSetupJob.h"

#include "Runtime/Camera/RenderLoops/ShadowMapPreparation.h"
#include "Runtime/Camera/RenderLoops/ShadowMapTestFixture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ShadowMapSetupJobTests
{

namespace
{
// The camera at (0, 1, 10) looks along +z.
const MinMaxAABB kReceivers(Vector3f(-20.0f, -1.0f, 10.0f), Vector3f(20.0f, 1.0f, 60.0f));

// Elements run down the columns, so m[12] to m[14] hold the translation, and `p` counts as having
// w = 1. The result is not divided by w: a test of a perspective matrix has to do that itself.
Vector4f Apply(const Matrix4x4f& m, const Vector3f& p)
{
    return Vector4f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]);
}

class ShadowMapSetupJobTest : public ShadowMapTest
{
  protected:
    void TearDown() override
    {
        // Released before the base teardown, because a header still points at the light and
        // shaders that the base fixture's helpers supplied.
        for (ShadowMapJobHeader* header : m_Headers)
            header->Release();
        // The flag sits in the device caps shared by the whole process, and the tests that loop
        // over both depth directions end with it set. Without this reset later tests would run
        // with reversed depth.
        GetGraphicsCaps().usesReverseZ = false;
        ShadowMapTest::TearDown();
    }
    ShadowMapJobHeader& Prepare(const VisibleLight& light)
    {
        ShadowMapJobHeader* header = PrepareShadowMap(Results(), light, kReceivers);
        EXPECT_NE(header, nullptr);
        // The job fills the header on a worker, so its fields may be read only after this wait.
        CompleteFence(header->setupJobFence);
        // Keeps the returned reference usable until TearDown, which does the release; a test must
        // not release the header itself.
        m_Headers.push_back(header);
        return *header;
    }
    // A directional light with one caster per box.
    ShadowMapJobHeader& PrepareDirectional(std::initializer_list<AABB> casters)
    {
        const VisibleLight light = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kPointingDown);
        light.light->m_Shadows.m_Resolution = 3;
        Shader& shader = CasterShader();
        // Casters must be added before Prepare schedules the job. They share one shader, and each
        // has a single material slot.
        for (const AABB& box : casters)
            AddCaster(light, box, {Slot(shader)});
        return Prepare(light);
    }
    std::vector<ShadowMapJobHeader*> m_Headers;
};

TEST_F(ShadowMapSetupJobTest, ListsCastersWithAShadowCasterPassAndGroupsThemByNode)
{
    const VisibleLight light = MakeLight(kLightSpot, Vector3f(0.0f, 3.0f, 0.0f), kPointingDown);
    Shader& caster = CasterShader();
    Shader& litOnly = MakePassShader({"FORWARDBASE"});
    // Four slots, of which two count: the caster shader in slots one and three. The lit-only
    // shader has no shadow caster pass, and the last entry has a null pointer; both must be
    // skipped without ending the node's list.
    ShadowTestRenderer& mixed =
        AddCaster(light, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)),
                  {Slot(caster), Slot(litOnly), Slot(caster, 2), RenderNodeMaterial{nullptr, -1}});
    (void)mixed;
    // This node yields no caster at all, so it must get no group and must not widen the bounds.
    AddCaster(light, AABB(Vector3f(3.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), {Slot(litOnly)});
    AddCaster(light, AABB(Vector3f(-3.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), {Slot(caster)});
    const ShadowMapJobHeader& header = Prepare(light);

    // Two casters come from the first node and one from the third.
    ASSERT_EQ(header.casters.size(), 3u);
    EXPECT_EQ(header.casters[0].subMeshIndex, 0);
    EXPECT_EQ(header.casters[1].subMeshIndex, 2);
    EXPECT_EQ(header.casters[0].shader, &caster);
    // A group's casters are the half-open range from casterFirst to casterEnd, here 0 to 2 and
    // then from 2 on. Node indices keep their place in the results, so they jump from 0 to 2 over
    // the node without casters.
    ASSERT_EQ(header.casterGroups.size(), 2u);
    EXPECT_EQ(header.casterGroups[0].nodeIndex, 0);
    EXPECT_EQ(header.casterGroups[0].casterFirst, 0);
    EXPECT_EQ(header.casterGroups[0].casterEnd, 2);
    EXPECT_EQ(header.casterGroups[1].nodeIndex, 2);
    EXPECT_EQ(header.casterGroups[1].casterFirst, 2);
    EXPECT_EQ(header.casterGroups[1].splitMask, 1);
    // Spot casters never count as in view: the bounds are those of all casters.
    EXPECT_EQ(header.casterBounds.m_Min, Vector3f(-4.0f, -1.0f, -1.0f));
    // The boxes at x = 0 and x = -3 span -4 to 1. A maximum of 4 would mean that the lit-only box
    // at x = 3 had been counted.
    EXPECT_EQ(header.casterBounds.m_Max, Vector3f(1.0f, 1.0f, 1.0f));
}

TEST_F(ShadowMapSetupJobTest, DirectionalCastersOutsideTheViewFallBackToAllCasters)
{
    // Behind the camera (at z 10, looking down -z).
    const ShadowMapJobHeader& header =
        PrepareDirectional({AABB(Vector3f(0.0f, 0.5f, 30.0f), Vector3f(1.0f, 0.5f, 1.0f))});
    // The bounds are exactly the single caster's box: centre z 30 with extent 1 gives 29 to 31,
    // and centre y 0.5 with extent 0.5 gives 0 to 1.
    EXPECT_EQ(header.casterBounds.m_Min, Vector3f(-1.0f, 0.0f, 29.0f));
    EXPECT_EQ(header.casterBounds.m_Max, Vector3f(1.0f, 1.0f, 31.0f));
    EXPECT_TRUE(header.splits[0].valid);
}

TEST_F(ShadowMapSetupJobTest, DefaultMatricesMapToTheFarDepthOfTheDevice)
{
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        // Must be set before Prepare, since the matrices are built for the depth direction in
        // force at that time.
        GetGraphicsCaps().usesReverseZ = reversed;
        const VisibleLight light = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kPointingDown);
        AddCaster(light, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)),
                  {Slot(MakePassShader({"FORWARDBASE"}))});
        const ShadowMapJobHeader& header = Prepare(light);
        // The only caster added has no shadow caster pass, so the header keeps its default
        // matrices.
        EXPECT_TRUE(header.casterGroups.empty());
        for (const Matrix4x4f& matrix : header.worldToShadow)
        {
            // A point with three different non-zero coordinates, so a matrix that still depended
            // on position would show up. The expected depth, 0 or 1 when reversed, is the value
            // the spot test finds at the near plane.
            const Vector4f p = Apply(matrix, Vector3f(3.0f, -2.0f, 7.0f));
            EXPECT_EQ(p.x, 0.0f);
            EXPECT_EQ(p.z, reversed ? 1.0f : 0.0f);
            EXPECT_EQ(p.w, 1.0f);
        }
    }
}

TEST_F(ShadowMapSetupJobTest, CascadesArePackedIntoTheAtlasTiles)
{
    struct Case
    {
        int32_t cascades;
        int32_t columns;
        int32_t rows;
    };
    for (const Case& c : {Case{2, 2, 1}, Case{4, 2, 2}, Case{1, 1, 1}})
    {
        SCOPED_TRACE(c.cascades);
        Level().shadowCascades = c.cascades;
        const ShadowMapJobHeader& header =
            PrepareDirectional({AABB(Vector3f(0.0f, 0.5f, 20.0f), Vector3f(1.0f, 0.5f, 1.0f))});
        EXPECT_EQ(header.atlasColumns, c.columns);
        EXPECT_EQ(header.atlasRows, c.rows);
        EXPECT_EQ(header.tileWidth, header.width / c.columns);
        EXPECT_EQ(header.tileHeight, header.height / c.rows);
        ASSERT_EQ(header.splitCount, c.cascades);
        for (int32_t s = 0; s < header.splitCount; ++s)
        {
            const ShadowSplitData& split = header.splits[s];
            ASSERT_TRUE(split.valid) << s;
            // The cascade's sphere centre lands inside its own tile.
            const Vector4f uv = Apply(header.worldToShadow[s], split.sphereCenter);
            // Splits fill the atlas row by row. With 2 columns and 2 rows, split 3 gets column 1
            // and row 1, so its centre must fall between 0.5 and 1 on both axes. The matrix is
            // orthographic, so `uv` needs no division by w.
            const float column = float(s % c.columns);
            const float row = float(s / c.columns);
            EXPECT_GT(uv.x, column / float(c.columns)) << s;
            EXPECT_LT(uv.x, (column + 1.0f) / float(c.columns)) << s;
            EXPECT_GT(uv.y, row / float(c.rows)) << s;
            EXPECT_LT(uv.y, (row + 1.0f) / float(c.rows)) << s;
            // Stable fit: a box of the sphere's diameter, with a ten-texel border only with cascades.
            const float border = c.cascades > 1 ? 1.0f + 10.0f / float(header.tileWidth) : 1.0f;
            // Texel size times tile width gives the box's width in world units. In a tile of 1024
            // texels the border factor is 1 + 10 / 1024, about 1.0098; with a single cascade it is
            // 1.
            EXPECT_NEAR(split.texelSizeX * float(header.tileWidth), 2.0f * split.sphereRadius * border,
                        1e-3f * split.sphereRadius);
            // The fourth component holds the squared radius: a sphere of radius 5 stores 25.
            EXPECT_NEAR(header.splitSpheres[s].w, split.sphereRadius * split.sphereRadius, 1e-2f);
        }
    }
}

TEST_F(ShadowMapSetupJobTest, StableFitKeepsTheSnappedPlaceForMovesWithinATexel)
{
    Level().shadowCascades = 1;
    const ShadowMapJobHeader& first =
        PrepareDirectional({AABB(Vector3f(0.0f, 0.5f, 20.0f), Vector3f(1.0f, 0.5f, 1.0f))});
    const ShadowSplitData& a = first.splits[0];
    ASSERT_TRUE(a.valid);
    // Snapping is measured along the light's own axes, so positions are compared by their
    // projections on these and not by world x and y.
    const Vector3f right = first.light->m_LocalToWorld.GetAxisX();
    const Vector3f up = first.light->m_LocalToWorld.GetAxisY();
    // How far the centre can move along the light's right axis before crossing a texel.
    const double along = double(Dot(a.sphereCenter, right));
    // With a texel of 0.1 and a centre at 0.27, fmod gives 0.07, the room is 0.03 and the step
    // 0.0075. For a negative `along` fmod is negative too and the room exceeds a texel, which is
    // why the next line caps it.
    const double room = double(a.texelSizeX) - std::fmod(along, double(a.texelSizeX));
    const float step = float(std::min(room, double(a.texelSizeX)) * 0.25);

    // Only the camera moves; the light and the caster are rebuilt with the same values.
    m_Camera->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 1.0f, 10.0f) + right * step);
    ResetResults();
    const ShadowMapJobHeader& second =
        PrepareDirectional({AABB(Vector3f(0.0f, 0.5f, 20.0f), Vector3f(1.0f, 0.5f, 1.0f))});
    const ShadowSplitData& b = second.splits[0];
    ASSERT_TRUE(b.valid);
    // The sphere follows the camera by the full step, while the light camera's position stays put
    // on both axes. Checking the sphere as well proves that the camera's move did reach the second
    // run.
    EXPECT_NEAR(Dot(b.sphereCenter - a.sphereCenter, right), step, 1e-4f);
    EXPECT_NEAR(Dot(b.lightToWorld.GetPosition(), right), Dot(a.lightToWorld.GetPosition(), right), 1e-4f);
    EXPECT_NEAR(Dot(b.lightToWorld.GetPosition(), up), Dot(a.lightToWorld.GetPosition(), up), 1e-4f);
}

TEST_F(ShadowMapSetupJobTest, PointFacesUseTheNearPlaneAndTheRange)
{
    struct Case
    {
        float shadowNearPlane;
        float expectedNear;
    };
    for (const Case& c : {Case{0.2f, 0.2f}, Case{0.01f, 0.05f}})
    {
        SCOPED_TRACE(c.shadowNearPlane);
        const Vector3f position(1.0f, 3.0f, 0.0f);
        const VisibleLight light = MakeLight(kLightPoint, position, Quaternionf::identity);
        light.light->m_Shadows.m_NearPlane = c.shadowNearPlane;
        AddCaster(light, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), {Slot(CasterShader())});
        const ShadowMapJobHeader& header = Prepare(light);
        for (int32_t i = 0; i < kShadowCubeFaceCount; ++i)
        {
            const Matrix4x4f& p = header.faceProjection[i];
            // Solves the projection for its planes: p[14] / (p[10] - 1) is the near plane and
            // p[14] / (p[10] + 1) the far one. For planes 0.2 and 5.05, p[10] is about -1.0825 and
            // p[14] about -0.4165, which give back 0.2 and 5.05. A requested near plane of 0.01
            // comes out as 0.05.
            EXPECT_NEAR(p[14] / (p[10] - 1.0f), c.expectedNear, 1e-4f) << i;
            EXPECT_NEAR(p[14] / (p[10] + 1.0f), 5.05f, 1e-3f) << i;
            // A point one unit from the light along the face's direction is in front of its view.
            const Vector4f v = Apply(header.faceView[i], position + header.faceDirection[i]);
            // A view looks down its negative z axis, so one unit ahead is z = -1. Starting from
            // the light's position also tests the view's translation.
            EXPECT_NEAR(v.z, -1.0f, 1e-5f) << i;
            EXPECT_NEAR(v.x, 0.0f, 1e-5f) << i;
        }
        EXPECT_EQ(header.faceDirection[0], Vector3f(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(header.faceDirection[5], Vector3f(0.0f, 0.0f, -1.0f));
    }
}

TEST_F(ShadowMapSetupJobTest, SpotMatrixMapsNearAndFarToTheDeviceDepthRange)
{
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        GetGraphicsCaps().usesReverseZ = reversed;
        const Vector3f position(0.0f, 6.0f, 0.0f);
        const VisibleLight light = MakeLight(kLightSpot, position, kPointingDown);
        AddCaster(light, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), {Slot(CasterShader())});
        const ShadowMapJobHeader& header = Prepare(light);
        const float nearPlane = 0.2f;
        // The light points down, so distance along its axis is taken off y: the near point is at y
        // 5.8 and the far one at y 1.
        const Vector4f atNear = Apply(header.worldToShadow[0], position + Vector3f(0.0f, -nearPlane, 0.0f));
        const Vector4f atFar = Apply(header.worldToShadow[0], position + Vector3f(0.0f, -5.0f, 0.0f));
        EXPECT_NEAR(atNear.z / atNear.w, reversed ? 1.0f : 0.0f, 1e-4f);
        EXPECT_NEAR(atFar.z / atFar.w, reversed ? 0.0f : 1.0f, 1e-4f);
        // A point on the light's axis lands in the middle of the map, which shows that the matrix
        // already maps to the 0 to 1 range.
        EXPECT_NEAR(atFar.x / atFar.w, 0.5f, 1e-5f);
    }
}

TEST(FlipProjectionDepth, NegatesTheDepthRowOnlyWhenReversed)
{
    Matrix4x4f source;
    // Sixteen distinct non-zero values, so a negated or copied element in the wrong place cannot
    // go unnoticed. Reversed, the values 3, 7, 11 and 15 change sign.
    for (int i = 0; i < 16; ++i)
        source[i] = float(i + 1);
    Matrix4x4f flipped;
    FlipProjectionDepth(false, source, flipped);
    EXPECT_EQ(flipped, source);
    FlipProjectionDepth(true, source, flipped);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(flipped[i], (i % 4 == 2) ? -source[i] : source[i]) << i;
}
} // namespace

} // namespace ShadowMapSetupJobTests
