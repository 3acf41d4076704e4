/*
 * Tests convex and triangle meshes from cooking to use in a scene. Helpers in the fixture cook
 * point lists into meshes and put them on static actors; the tests then drop boxes on them, cast
 * rays, sweep spheres and test overlaps, with expected values that follow from simple cubes and
 * flat quads. A shared callback collects contact points and trigger counts during stepping.
 * Refused input is checked through the growth of the error list, so those tests note its length
 * beforehand.
 */
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxGeometryQuery.h"
#include "Platform/PhysX/PxQueryReport.h"
#include "Platform/PhysX/PxSimulationEventCallback.h"
#include "Platform/PhysX/PxTestSupport.h"
#include "Platform/PhysX/PxTriangleMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace physx::test
{
namespace
{
// Every pair solves and reports its touches with points.
uint32_t ReportingShader(PxFilterObjectAttributes a0, PxFilterData, PxFilterObjectAttributes a1, PxFilterData,
                         uint32_t& pairFlags, const void*, uint32_t)
{
    // One trigger in the pair is enough to give it the trigger flags, which leave out the contact
    // notifications asked for below.
    const bool trigger = PxFilterObjectIsTrigger(a0) || PxFilterObjectIsTrigger(a1);
    pairFlags = trigger ? PxPairFlag::eTRIGGER_DEFAULT
                        : PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eNOTIFY_TOUCH_FOUND |
                              PxPairFlag::eNOTIFY_TOUCH_PERSISTS | PxPairFlag::eNOTIFY_CONTACT_POINTS;
    return PxFilterFlag::eDEFAULT;
}

// Flattens the contact reports into one list that pairs each point with its two shapes, and counts
// trigger reports. Both add up over all steps of a test.
class ContactPoints : public PxSimulationEventCallback
{
  public:
    void onContact(const PxContactPairHeader&, const PxContactPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            // The buffer has room for exactly the contacts the pair announces, so none is cut off.
            std::vector<PxContactPairPoint> buffer(pairs[i].contactCount);
            pairs[i].extractContacts(buffer.data(), pairs[i].contactCount);
            for (const PxContactPairPoint& point : buffer)
                points.push_back({pairs[i].shapes[0], pairs[i].shapes[1], point});
        }
    }
    void onTrigger(PxTriggerPair* pairs, uint32_t count) override { triggers += count; }
    void onWake(PxRigidActor**, uint32_t) override {}
    void onSleep(PxRigidActor**, uint32_t) override {}

    struct Point
    {
        PxShape* shape0;
        PxShape* shape1;
        PxContactPairPoint point;
    };
    std::vector<Point> points;
    uint32_t triggers = 0;
};

// A cube from (-1, -1, -1) to (1, 1, 1), the unit cube's triangles.
std::vector<PxVec3> CenteredCube()
{
    // Maps corner coordinates 0 and 1 to 0 * 2 - 1 = -1 and 1 * 2 - 1 = 1.
    std::vector<PxVec3> points;
    for (const PxVec3& corner : kCube)
        points.push_back(PxVec3{corner.x * 2.0f - 1.0f, corner.y * 2.0f - 1.0f, corner.z * 2.0f - 1.0f});
    return points;
}

class PxMeshShapeTest : public KitTest
{
  protected:
    void SetUp() override
    {
        // The order matters: the shader is chosen before the base set-up runs, and the scene is
        // used after it.
        filterShader = ReportingShader;
        KitTest::SetUp();
        scene->setSimulationEventCallback(&events);
    }

    PxCooking cooking() const { return PxCooking(PxCookingParams{PxTolerancesScale()}); }

    // Cooks straight into the physics object, without a byte stream. The caller gets a reference
    // of its own and has to release it.
    PxTriangleMesh* triangleMesh(const std::vector<PxVec3>& points, const std::vector<uint32_t>& triangles)
    {
        PxTriangleMeshDesc desc;
        desc.points = PxBoundedData{points.data(), sizeof(PxVec3), static_cast<uint32_t>(points.size())};
        // One element is a whole triangle of three indices, so nine indices are passed as a count
        // of 3 with a stride of 12 bytes.
        desc.triangles =
            PxBoundedData{triangles.data(), 3 * sizeof(uint32_t), static_cast<uint32_t>(triangles.size() / 3)};
        return cooking().createTriangleMesh(desc, physics->getPhysicsInsertionCallback());
    }

    // Goes the long way through a stream: the cooker writes the bytes and the physics object reads
    // them back, so a mesh from here has passed both sides. Null means that one of them refused.
    // The skin width matters to the tests that ask for inflation.
    PxConvexMesh* convexMesh(const std::vector<PxVec3>& points, uint32_t flags = PxConvexFlag::eCOMPUTE_CONVEX,
                             float skinWidth = 0.025f)
    {
        PxCookingParams params{PxTolerancesScale()};
        params.skinWidth = skinWidth;
        PxCooking cooker(params);
        PxConvexMeshDesc desc;
        desc.pointsData = points.data();
        desc.pointsStride = sizeof(PxVec3);
        desc.pointsCount = static_cast<uint32_t>(points.size());
        desc.flags = flags;
        ByteStream stream;
        if (!cooker.cookConvexMesh(desc, stream))
            return nullptr;
        return physics->createConvexMesh(stream);
    }

    PxRigidStatic* addStatic(const PxGeometryHolder& geometry, const PxVec3& position,
                             uint32_t flags = PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE)
    {
        PxRigidStatic* actor = physics->createRigidStatic(PxTransform{position, PxQuat{}});
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_NE(actor->createShape(geometry, *material, flags), nullptr);
        scene->addActor(*actor);
        return actor;
    }

    ContactPoints events;
};

TEST_F(PxMeshShapeTest, ConvexCookingKeepsTheHullAndRefusesWhatHasNoVolumeOrTooManyVertices)
{
    std::vector<PxVec3> cubeWithInside = CenteredCube();
    // Lies inside the cube, so nine points go in and the eight corners must come out.
    cubeWithInside.push_back(PxVec3{0.2f, 0.1f, -0.3f});
    PxConvexMesh* cube = convexMesh(cubeWithInside);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getNbVertices(), 8u);
    // Six and not twelve: the two triangles of each side have to be merged into one polygon.
    EXPECT_EQ(cube->getNbPolygons(), 6u);
    // A plane satisfies n.x * x + n.y * y + n.z * z + d = 0 with n pointing outwards, so a side at
    // distance 1 from the origin has d = -1.
    for (uint32_t i = 0; i < cube->getNbPolygons(); ++i)
        EXPECT_NEAR(cube->getPlanes()[i].d, -1.0f, 1e-5f);

    PxConvexMesh* inflated =
        convexMesh(CenteredCube(), PxConvexFlag::eCOMPUTE_CONVEX | PxConvexFlag::eINFLATE_CONVEX, 0.1f);
    ASSERT_NE(inflated, nullptr);
    // Inflation moves each side outwards by the skin width, from 1 to 1 + 0.1, so d becomes -1.1.
    for (uint32_t i = 0; i < inflated->getNbPolygons(); ++i)
        EXPECT_NEAR(inflated->getPlanes()[i].d, -1.1f, 1e-4f);

    const size_t reports = errors.codes.size();
    // All five points have y = 0, so their hull has no volume.
    const std::vector<PxVec3> flat = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0.5f, 0, 0.5f}};
    EXPECT_EQ(convexMesh(flat), nullptr);
    std::vector<PxVec3> sphere;
    for (int i = 0; i < 600; ++i)
    {
        // Points spread over a sphere: every one is a hull vertex.
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 600.0f;
        // The half step in y keeps the points off the poles: the first has y = 1 - 1 / 600, so the
        // radius stays above zero and no two points fall together there.
        const float r = std::sqrt(1.0f - y * y);
        const float a = 2.39996323f * static_cast<float>(i);
        sphere.push_back(PxVec3{r * std::cos(a), y, r * std::sin(a)});
    }
    EXPECT_EQ(convexMesh(sphere), nullptr);
    // The cube itself is good; it is refused here because the flag that asks for a hull to be
    // computed is absent.
    EXPECT_EQ(convexMesh(CenteredCube(), 0), nullptr);
    // Three refusals, the flat points, the sphere and the cube without flags, with one report for
    // each.
    ASSERT_EQ(errors.codes.size(), reports + 3);
    for (size_t i = reports; i < errors.codes.size(); ++i)
        EXPECT_EQ(errors.codes[i], PxErrorCode::eINVALID_PARAMETER);
    cube->release();
    inflated->release();
    // Covers both halves of the test: the refused meshes left nothing behind, and the two good
    // ones went with their last reference.
    EXPECT_EQ(physics->getNbConvexMeshes(), 0u);
}

TEST_F(PxMeshShapeTest, ABadConvexStreamGivesNullAndACode4Report)
{
    PxCooking cooker = cooking();
    PxConvexMeshDesc desc;
    const std::vector<PxVec3> points = CenteredCube();
    desc.pointsData = points.data();
    desc.pointsStride = sizeof(PxVec3);
    desc.pointsCount = 8;
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    ByteStream good;
    ASSERT_TRUE(cooker.cookConvexMesh(desc, good));
    // The planes follow a 16-byte header and the eight vertices, so plane 0 starts at byte 16 + 8
    // * 12 = 112. The offset holds for this cube alone, because it depends on the vertex count.
    const auto planeAt = [](size_t plane) { return 16 + 8 * sizeof(PxVec3) + plane * sizeof(PxPlane); };
    struct Case
    {
        const char* name;
        size_t offset;
        uint8_t value;
        // Zero leaves the stream at its full length.
        size_t keep;
    };
    const Case cases[] = {
        {"magic", 0, 'X', 0},
        {"version", 4, 9, 0},
        {"vertex count", 8, 3, 0},
        {"plane normal", planeAt(2) + 1, 0x7f, 0},
        {"short", 0, 'V', good.bytes.size() - 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteStream bad;
        // Each case starts from the good bytes, so a refusal can be put down to that case's change
        // and not to an earlier one.
        bad.bytes = good.bytes;
        bad.bytes[c.offset] = c.value;
        // Cutting the last four bytes makes the reader run out of data before the end.
        if (c.keep != 0)
            bad.bytes.resize(c.keep);
        const size_t reports = errors.codes.size();
        EXPECT_EQ(physics->createConvexMesh(bad), nullptr);
        ASSERT_EQ(errors.codes.size(), reports + 1);
        EXPECT_EQ(errors.codes.back(), PxErrorCode::eINVALID_PARAMETER);
    }
}

// Points so large that the face normals overflow: the cooker refuses them rather than write a
// stream its reader refuses.
TEST_F(PxMeshShapeTest, AHullWhosePlanesOverflowIsNotCooked)
{
    PxCooking cooker = cooking();
    std::vector<PxVec3> points = CenteredCube();
    // The points themselves stay finite. Edges are 6e37 long, and a normal needs products of two
    // edges, about 3.6e75, far beyond the float limit of about 3.4e38.
    for (PxVec3& point : points)
        point = PxVec3{point.x * 3e37f, point.y * 3e37f, point.z * 3e37f};
    PxConvexMeshDesc desc;
    desc.pointsData = points.data();
    desc.pointsStride = sizeof(PxVec3);
    desc.pointsCount = static_cast<uint32_t>(points.size());
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    ByteStream stream;
    const size_t reports = errors.codes.size();
    EXPECT_FALSE(cooker.cookConvexMesh(desc, stream));
    // The refusal must come before the first byte is written, or the caller would be left with
    // part of a mesh.
    EXPECT_TRUE(stream.bytes.empty());
    ASSERT_EQ(errors.codes.size(), reports + 1);
    EXPECT_EQ(errors.codes.back(), PxErrorCode::eINVALID_PARAMETER);
}

TEST_F(PxMeshShapeTest, ABoxRestsOnATriangleMeshAndItsContactsNameTheDescriptionsTriangles)
{
    // A 20 x 20 quad at y = 0; triangle 0 is degenerate and cleaned away, so the quad's two
    // triangles are cooked triangles 0 and 1 from description triangles 1 and 2.
    const std::vector<PxVec3> points = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
    // The winding makes the quad face up: triangle 0, 2, 1 has the edges (0, 0, 20) and (20, 0,
    // 0), whose cross product is (0, 400, 0).
    const std::vector<uint32_t> triangles = {0, 0, 1, 0, 2, 1, 1, 2, 3};
    PxTriangleMesh* mesh = triangleMesh(points, triangles);
    ASSERT_NE(mesh, nullptr);
    addStatic(PxTriangleMeshGeometry{PxMeshScale{}, 0, mesh}, PxVec3{});
    // The shape holds its own reference, so the mesh lives on for the simulation below.
    mesh->release();
    PxRigidDynamic* box = addBox(PxVec3{2.0f, 1.0f, 3.0f});
    step(100);
    // The box is 1 high, so its centre rests half of that above the quad.
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.02f);
    EXPECT_TRUE(box->isSleeping() || std::fabs(box->getLinearVelocity().y) < 0.01f);
    ASSERT_FALSE(events.points.empty());
    for (const ContactPoints::Point& point : events.points)
    {
        // The test makes no assumption about which shape of the pair comes first, and finds the
        // mesh by its type.
        const bool meshFirst = point.shape0->getGeometryType() == PxGeometryType::eTRIANGLEMESH;
        const uint32_t meshFace = meshFirst ? point.point.internalFaceIndex0 : point.point.internalFaceIndex1;
        const uint32_t boxFace = meshFirst ? point.point.internalFaceIndex1 : point.point.internalFaceIndex0;
        EXPECT_TRUE(meshFace == 1u || meshFace == 2u) << meshFace;
        // A box has no triangles, so its face index is the value for none.
        EXPECT_EQ(boxFace, 0xFFFFFFFFu);
    }
}

TEST_F(PxMeshShapeTest, ABoxRestsOnAScaledConvexMesh)
{
    PxConvexMesh* hull = convexMesh(CenteredCube());
    ASSERT_NE(hull, nullptr);
    // Scaled to a slab 6 wide and 1 high, its top at y = 0.5.
    addStatic(PxConvexMeshGeometry{PxMeshScale{PxVec3{3.0f, 0.5f, 3.0f}, PxQuat{}}, hull}, PxVec3{});
    hull->release();
    PxRigidDynamic* box = addBox(PxVec3{0.5f, 2.0f, -0.5f});
    step(100);
    // The slab's top at 0.5 plus half the box's height.
    EXPECT_NEAR(box->getGlobalPose().p.y, 1.0f, 0.02f);
}

TEST_F(PxMeshShapeTest, RaysHitMeshFrontsAndBackFacesOnlyWhenAsked)
{
    const std::vector<PxVec3> cube = CenteredCube();
    PxTriangleMesh* closed = triangleMesh(cube, kCubeTriangles);
    PxConvexMesh* hull = convexMesh(cube);
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(hull, nullptr);
    const PxTransform pose{PxVec3{0.0f, 0.0f, 10.0f}, PxQuat{}};
    // Scaled by two and moved to z = 10, the cube reaches from z = 8 to 12 and from -2 to 2 in x
    // and y. A ray from z = 0 therefore enters after 8, one from the centre meets the far side
    // after 2, and those at x = 5 or y = 2.5 pass by.
    const PxMeshScale twice{PxVec3{2.0f, 2.0f, 2.0f}, PxQuat{}};
    const PxGeometryHolder meshGeometry = PxTriangleMeshGeometry{twice, 0, closed};
    const PxGeometryHolder hullGeometry = PxConvexMeshGeometry{twice, hull};
    // From inside, the two shapes differ: the hull is solid and hits at distance 0, while the mesh
    // is a surface and gives nothing unless back faces are asked for. In each hit the normal
    // points against the ray.
    struct Case
    {
        const char* name;
        PxVec3 origin;
        PxVec3 direction;
        bool hull;
        uint32_t flags;
        bool hits;
        float distance;
        float normalZ;
    };
    const Case cases[] = {
        {"mesh from outside", {0.5f, 0.5f, 0.0f}, {0, 0, 1}, false, PxHitFlag::eDEFAULT, true, 8.0f, -1.0f},
        {"mesh from inside", {0.5f, 0.5f, 10.0f}, {0, 0, 1}, false, PxHitFlag::eDEFAULT, false, 0.0f, 0.0f},
        {"mesh from inside, both sides",
         {0.5f, 0.5f, 10.0f},
         {0, 0, 1},
         false,
         PxHitFlag::eDEFAULT | PxHitFlag::eMESH_BOTH_SIDES,
         true,
         2.0f,
         -1.0f},
        {"mesh missed", {5.0f, 0.0f, 0.0f}, {0, 0, 1}, false, PxHitFlag::eDEFAULT, false, 0.0f, 0.0f},
        {"hull from outside", {0.5f, 0.5f, 0.0f}, {0, 0, 1}, true, PxHitFlag::eDEFAULT, true, 8.0f, -1.0f},
        {"hull from inside", {0.5f, 0.5f, 10.0f}, {0, 0, 1}, true, PxHitFlag::eDEFAULT, true, 0.0f, -1.0f},
        {"hull missed", {0.0f, 2.5f, 0.0f}, {0, 0, 1}, true, PxHitFlag::eDEFAULT, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PxRaycastHit hit;
        const bool hits = PxGeometryQuery::raycast(c.origin, c.direction, c.hull ? hullGeometry : meshGeometry, pose,
                                                   100.0f, hit, c.flags);
        ASSERT_EQ(hits, c.hits);
        if (!hits)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, c.normalZ, 1e-4f);
        // A hull hit carries no triangle, even though the hull was cooked from the same points as
        // the mesh.
        if (c.hull)
            EXPECT_EQ(hit.faceIndex, 0xFFFFFFFFu);
        else
            // The near face is the cube's z = 0 side (triangles 0 and 1), the far one z = 1 (2, 3).
            EXPECT_EQ(hit.faceIndex / 2, c.origin.z < 5.0f ? 0u : 1u);
    }
    closed->release();
    hull->release();
}

// A plane of 40 x 40 unit quads at z = 0, two triangles each facing -z: the rays find the triangle
// under them among 3,200, however the mesh is scaled and however long the ray.
TEST_F(PxMeshShapeTest, RaysIntoAManyTriangleMeshFindTheTriangleUnderThemAtAnyScaleAndLength)
{
    constexpr uint32_t kQuads = 40;
    // Neighbouring quads share vertices, so a row of 40 quads needs 41.
    constexpr uint32_t kRow = kQuads + 1;
    std::vector<PxVec3> points;
    for (uint32_t y = 0; y < kRow; ++y)
        for (uint32_t x = 0; x < kRow; ++x)
            points.push_back(PxVec3{static_cast<float>(x), static_cast<float>(y), 0.0f});
    std::vector<uint32_t> triangles;
    for (uint32_t y = 0; y < kQuads; ++y)
        for (uint32_t x = 0; x < kQuads; ++x)
        {
            // The quad's corner with the lowest x and y; adding 1 steps along x and adding kRow
            // steps along y. For the first triangle the edges (0, 1, 0) and (1, 0, 0) have the
            // cross product (0, 0, -1), which gives the facing.
            const uint32_t c = y * kRow + x;
            triangles.insert(triangles.end(), {c, c + kRow, c + 1, c + 1, c + kRow, c + kRow + 1});
        }
    PxTriangleMesh* plane = triangleMesh(points, triangles);
    ASSERT_NE(plane, nullptr);
    const PxTransform pose{PxVec3{0.0f, 0.0f, 20.0f}, PxQuat{}};
    // The largest finite float, so a query that adds to this length or multiplies it can overflow.
    const float unbounded = std::numeric_limits<float>::max();
    struct Case
    {
        const char* name;
        PxVec3 scale;
        // The point on the unscaled plane the ray passes through, and where it starts in z.
        float x, y, fromZ;
        float maxDistance;
        uint32_t flags;
        bool hits;
        uint32_t face;
    };
    // Quad (x, y) holds triangles 2 (40 y + x) (below its diagonal) and that + 1.
    const Case cases[] = {
        {"lower triangle", {1, 1, 1}, 12.3f, 27.6f, 0.0f, 100.0f, PxHitFlag::eDEFAULT, true, 2 * (27 * 40 + 12)},
        {"upper triangle", {1, 1, 1}, 12.7f, 27.6f, 0.0f, 100.0f, PxHitFlag::eDEFAULT, true, 2 * (27 * 40 + 12) + 1},
        {"unbounded", {1, 1, 1}, 0.2f, 39.5f, 0.0f, unbounded, PxHitFlag::eDEFAULT, true, 2 * (39 * 40)},
        {"short of the plane", {1, 1, 1}, 12.3f, 27.6f, 0.0f, 19.0f, PxHitFlag::eDEFAULT, false, 0},
        {"beside the plane", {1, 1, 1}, 40.5f, 20.0f, 0.0f, unbounded, PxHitFlag::eDEFAULT, false, 0},
        {"scaled", {2.0f, 0.5f, 3.0f}, 5.4f, 33.2f, 0.0f, unbounded, PxHitFlag::eDEFAULT, true, 2 * (33 * 40 + 5)},
        {"mirrored", {-1.0f, 1.0f, 1.0f}, 30.9f, 1.5f, 0.0f, 100.0f, PxHitFlag::eDEFAULT, true, 2 * (1 * 40 + 30) + 1},
        {"from behind", {1, 1, 1}, 12.3f, 27.6f, 40.0f, unbounded, PxHitFlag::eDEFAULT, false, 0},
        {"from behind, both sides",
         {1, 1, 1},
         12.3f,
         27.6f,
         40.0f,
         unbounded,
         PxHitFlag::eDEFAULT | PxHitFlag::eMESH_BOTH_SIDES,
         true,
         2 * (27 * 40 + 12)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PxGeometryHolder geometry = PxTriangleMeshGeometry{PxMeshScale{c.scale, PxQuat{}}, 0, plane};
        // The point is scaled along with the mesh, so the ray still crosses the same triangle: 5.4
        // and 33.2 under a scale of 2 and 0.5 become 10.8 and 16.6. The start in z is left
        // unscaled because the plane lies at local z = 0.
        const PxVec3 origin{c.x * c.scale.x, c.y * c.scale.y, c.fromZ};
        // The pose puts the plane at z = 20, so a ray from 0 goes up and one from 40 comes down.
        // Both travel 20, which is why a limit of 19 falls short.
        const PxVec3 direction{0.0f, 0.0f, c.fromZ < 20.0f ? 1.0f : -1.0f};
        PxRaycastHit hit;
        const bool hits = PxGeometryQuery::raycast(origin, direction, geometry, pose, c.maxDistance, hit, c.flags);
        ASSERT_EQ(hits, c.hits);
        if (!hits)
            continue;
        EXPECT_NEAR(hit.distance, 20.0f, 1e-4f);
        // The fractions within the quad choose the triangle: 0.3 + 0.6 is below 1 and gives the
        // lower one, 2 * (27 * 40 + 12) = 2184, while 0.7 + 0.6 is above 1 and gives 2185.
        EXPECT_EQ(hit.faceIndex, c.face);
        // Mirroring reverses the winding of the triangles, yet the mirrored case must still hit a
        // front face with the default flags.
        EXPECT_NEAR(hit.normal.z, -direction.z, 1e-4f) << "towards the ray's origin";
    }
    plane->release();
}

TEST_F(PxMeshShapeTest, BoxOverlapsAndTriggersMeetMeshShapes)
{
    const std::vector<PxVec3> cube = CenteredCube();
    PxTriangleMesh* closed = triangleMesh(cube, kCubeTriangles);
    PxConvexMesh* hull = convexMesh(cube);
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(hull, nullptr);
    const PxGeometryHolder meshGeometry = PxTriangleMeshGeometry{PxMeshScale{}, 0, closed};
    const PxGeometryHolder hullGeometry = PxConvexMeshGeometry{PxMeshScale{}, hull};
    // Half extents, so the box is 0.5 wide. At x = 1 it spans 0.75 to 1.25 and cuts the cube's
    // side; at x = 1.5 it begins at 1.25 and misses.
    const PxBoxGeometry small{PxVec3{0.25f, 0.25f, 0.25f}};
    struct Case
    {
        const char* name;
        PxVec3 boxAt;
        bool mesh;
        bool hull;
    };
    // Deep inside, the box meets the hull's volume but none of the mesh's triangles.
    const Case cases[] = {
        {"inside", {0.0f, 0.0f, 0.0f}, false, true},
        {"across a face", {1.0f, 0.0f, 0.0f}, true, true},
        {"outside", {1.5f, 0.0f, 0.0f}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PxTransform at{c.boxAt, PxQuat{}};
        EXPECT_EQ(PxGeometryQuery::overlap(small, at, meshGeometry, PxTransform{}), c.mesh);
        // The answer must not depend on the order of the two shapes.
        EXPECT_EQ(PxGeometryQuery::overlap(meshGeometry, PxTransform{}, small, at), c.mesh);
        EXPECT_EQ(PxGeometryQuery::overlap(small, at, hullGeometry, PxTransform{}), c.hull);
    }
    // Holds even for a mesh laid exactly on itself, since a pair of triangle meshes counts as
    // apart.
    EXPECT_FALSE(PxGeometryQuery::overlap(meshGeometry, PxTransform{}, meshGeometry, PxTransform{}));

    addStatic(hullGeometry, PxVec3{0.0f, 5.0f, 0.0f}, PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    addStatic(meshGeometry, PxVec3{});
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 5.0f, 0.0f});
    // Keeps the box at the centre of the trigger hull while the scene steps.
    box->setActorFlags(PxActorFlag::eDISABLE_GRAVITY);
    step(1);
    // The hull reports the box once. The triangle mesh lies at the origin, well below, and is no
    // trigger.
    EXPECT_EQ(events.triggers, 1u);
    PxOverlapHit touches[4];
    PxOverlapBuffer found(touches, 4);
    PxQueryFilterData everything;
    // With eNO_BLOCK the hits are recorded as touches, so they land in the array and can be
    // counted.
    everything.flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::eNO_BLOCK;
    // The query box reaches from y = 0.85 to 1.05 and so cuts the top of the mesh at y = 1. The
    // hull and the dynamic box are around y = 5 and stay out of the result.
    EXPECT_TRUE(scene->overlap(PxBoxGeometry{PxVec3{0.1f, 0.1f, 0.1f}},
                               PxTransform{PxVec3{0.0f, 0.95f, 0.0f}, PxQuat{}}, found, everything));
    ASSERT_EQ(found.nbTouches, 1u);
    EXPECT_EQ(touches[0].shape->getGeometryType(), PxGeometryType::eTRIANGLEMESH);
    closed->release();
    hull->release();
}

TEST_F(PxMeshShapeTest, ShapesKeepTheirMeshesUntilTheyGo)
{
    PxTriangleMesh* mesh = triangleMesh(kCube, kCubeTriangles);
    ASSERT_NE(mesh, nullptr);
    PxRigidStatic* first = addStatic(PxTriangleMeshGeometry{PxMeshScale{}, 0, mesh}, PxVec3{});
    PxRigidStatic* second = addStatic(PxTriangleMeshGeometry{PxMeshScale{}, 0, mesh}, PxVec3{5.0f, 0.0f, 0.0f});
    // One reference belongs to the creator and one to each of the two shapes.
    EXPECT_EQ(mesh->getReferenceCount(), 3u);
    // Gives up the creator's reference, which leaves two. The mesh must outlast the first actor
    // and go with the second.
    mesh->release();
    EXPECT_EQ(physics->getNbTriangleMeshes(), 1u);
    first->release();
    EXPECT_EQ(physics->getNbTriangleMeshes(), 1u);
    second->release();
    EXPECT_EQ(physics->getNbTriangleMeshes(), 0u);

    const size_t reports = errors.codes.size();
    PxRigidStatic* actor = physics->createRigidStatic(PxTransform{});
    // The geometry has no mesh and a scale of 0 in y, so no shape may be made from it.
    EXPECT_EQ(actor->createShape(PxTriangleMeshGeometry{PxMeshScale{PxVec3{1.0f, 0.0f, 1.0f}, PxQuat{}}, 0, nullptr},
                                 *material),
              nullptr);
    PxShape* box = actor->createShape(PxBoxGeometry{PxVec3{1.0f, 1.0f, 1.0f}}, *material);
    PxConvexMesh* hull = convexMesh(CenteredCube());
    // A shape keeps the type of geometry it was made with: the hull is refused with a report and
    // the box stays.
    box->setGeometry(PxConvexMeshGeometry{PxMeshScale{}, hull});
    EXPECT_EQ(box->getGeometryType(), PxGeometryType::eBOX);
    // One report from createShape and one from setGeometry.
    EXPECT_EQ(errors.codes.size(), reports + 2);
    hull->release();
    actor->release();
}
TEST_F(PxMeshShapeTest, SpheresSweptAgainstBoxesHullsAndMeshesStopAtTheFirstContact)
{
    PxConvexMesh* hull = convexMesh(CenteredCube());
    // A quad at z = 0 facing -z; triangle 0 of the description is cleaned away.
    const std::vector<PxVec3> points = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    PxTriangleMesh* quad = triangleMesh(points, {0, 0, 1, 0, 1, 2, 1, 3, 2});
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(quad, nullptr);
    const PxGeometryHolder box = PxBoxGeometry{PxVec3{1.0f, 1.0f, 1.0f}};
    const PxGeometryHolder convex = PxConvexMeshGeometry{PxMeshScale{}, hull};
    const PxGeometryHolder mesh = PxTriangleMeshGeometry{PxMeshScale{}, 0, quad};
    const PxSphereGeometry ball{0.5f};
    struct Case
    {
        const char* name;
        const PxGeometryHolder* target;
        PxVec3 start;
        float limit;
        uint32_t flags;
        bool hits;
        float distance;
        float normalZ;
    };
    // Asks for the penetration depth when the ball starts in contact; without it such a start
    // reports distance 0.
    const uint32_t mtd = PxHitFlag::eDEFAULT | PxHitFlag::eMTD;
    // The ball's radius of 0.5 shortens each path: from z = -5 the face at -1 is 4 away, giving
    // 3.5, and the quad at 0 gives 4.5. A limit of 3 is too short for the box. At x = 2 the ball
    // stays 1 away from the box's side, more than its radius. Starting 0.3 from a surface, it is
    // 0.5 - 0.3 = 0.2 deep, reported as -0.2.
    const Case cases[] = {
        {"box ahead", &box, {0.2f, 0.3f, -5.0f}, 10.0f, PxHitFlag::eDEFAULT, true, 3.5f, -1.0f},
        {"hull ahead", &convex, {0.2f, 0.3f, -5.0f}, 10.0f, PxHitFlag::eDEFAULT, true, 3.5f, -1.0f},
        {"mesh ahead", &mesh, {0.2f, 0.3f, -5.0f}, 10.0f, PxHitFlag::eDEFAULT, true, 4.5f, -1.0f},
        {"box beyond the limit", &box, {0.2f, 0.3f, -5.0f}, 3.0f, PxHitFlag::eDEFAULT, false, 0.0f, 0.0f},
        {"box passed by", &box, {2.0f, 0.0f, -5.0f}, 10.0f, PxHitFlag::eDEFAULT, false, 0.0f, 0.0f},
        {"box overlapped", &box, {0.0f, 0.0f, -1.3f}, 10.0f, PxHitFlag::eDEFAULT, true, 0.0f, -1.0f},
        {"box overlapped, depth", &box, {0.0f, 0.0f, -1.3f}, 10.0f, mtd, true, -0.2f, -1.0f},
        {"mesh overlapped, depth", &mesh, {0.0f, 0.0f, -0.3f}, 10.0f, mtd, true, -0.2f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PxSweepHit hit;
        const bool hits =
            PxGeometryQuery::sweep(PxVec3{0.0f, 0.0f, 1.0f}, c.limit, ball, PxTransform{c.start, PxQuat{}}, *c.target,
                                   PxTransform{}, hit, c.flags);
        ASSERT_EQ(hits, c.hits);
        if (!hits)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        EXPECT_NEAR(hit.normal.z, c.normalZ, 2e-3f);
        if (c.target == &mesh)
        {
            // The faces are numbered as in the description, where the two triangles that remain
            // are 1 and 2.
            EXPECT_TRUE(hit.faceIndex == 1u || hit.faceIndex == 2u) << hit.faceIndex;
        }
    }

    // The quaternion turns the box by 45 degrees about z, since sin 22.5 is about 0.3827. Its
    // reach along x grows to cos 45 + sin 45 = sqrt(2), while along z it stays 1, so the lower
    // bound is 3 - 1 = 2. The inflation of 1 leaves these extents unscaled.
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(
        box, PxTransform{PxVec3{1.0f, 2.0f, 3.0f}, PxQuat{0.0f, 0.0f, 0.38268343f, 0.92387953f}}, 1.0f);
    EXPECT_NEAR(bounds.maximum.x - 1.0f, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(bounds.minimum.z, 2.0f, 1e-4f);
    hull->release();
    quad->release();
}

} // namespace
} // namespace physx::test
