/*
 * Runs mesh colliders in a live physics scene and checks which kit mesh they end up with, when
 * they refuse to make a shape, and what rays and bodies then meet. The fixture's helpers build
 * small meshes and attach configured colliders, and the tests change one thing, such as scale,
 * options, readability or the body, and look at the shape or the log. Log captures start after the
 * setup whose messages do not matter. Where a shape may be attempted more than once, the tests ask
 * for at least one message instead of an exact count.
 */
#include "Modules/Physics/MeshCollider.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxTriangleMesh.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/IPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
constexpr const char* kConcaveTriggerError = "Triggers on concave MeshColliders are not supported";

class MeshColliderTest : public PhysicsTest
{
  protected:
    // A cube from (-0.5, -0.5, -0.5) to (0.5, 0.5, 0.5) with outward triangles.
    Mesh& MakeCube(const char* name = "Cube")
    {
        // Bits 0, 1 and 2 of the index pick the positive side in x, y and z: corner 5 is binary
        // 101, so x and z are 0.5 and y is -0.5.
        const Vector3f corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                     {0.5f, 0.5f, -0.5f},   {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                     {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f}};
        // Two triangles for each side, in the order -z, +z, -y, +y, -x, +x. The backface test
        // relies on this order when it works out the side from a triangle number.
        const uint32_t triangles[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return MakeMesh(name, corners, 8, triangles, 36);
    }

    // A 20 x 20 quad at y = 0 facing up.
    Mesh& MakeGround()
    {
        const Vector3f corners[4] = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
        // The winding decides the facing: for corners 0, 2, 1 the edges (0, 0, 20) and (20, 0, 0)
        // have a cross product along +y.
        const uint32_t triangles[6] = {0, 2, 1, 1, 2, 3};
        return MakeMesh("Ground", corners, 4, triangles, 6);
    }

    // The submesh holds 32-bit triangle indices, and a refused index buffer fails the test here
    // instead of later as a missing shape.
    Mesh& MakeMesh(const char* name, const Vector3f* corners, uint32_t count, const uint32_t* triangles,
                   uint32_t indexCount)
    {
        Mesh& mesh = Produce<Mesh>();
        mesh.SetName(name);
        mesh.SetVertices(corners, count);
        EXPECT_TRUE(mesh.SetIndices(triangles, indexCount, 0, kPrimitiveTriangles, kSetIndices32Bit, 0));
        return mesh;
    }

    // Configures the collider before attaching it, while the setters can only store their values;
    // the shape is then made once the component is added. Reset has to come first because it
    // overwrites the options and convexity, and SetCookingOptions never rebuilds by itself, so it
    // has to come before AddComponent. Options of 14 are the defaults that allow sharing.
    MeshCollider& AddMeshCollider(GameObject& gameObject, Mesh& mesh, bool convex = false, int32_t options = 14)
    {
        MeshCollider& collider = Produce<MeshCollider>();
        collider.Reset();
        collider.SetSharedMesh(mesh.GetInstanceID());
        collider.SetConvex(convex);
        collider.SetCookingOptions(options);
        EXPECT_TRUE(AddComponent(gameObject, collider));
        return collider;
    }

    // A missing shape is reported as a failure and gives default geometry, so the caller must not
    // follow the mesh pointer after that.
    static physx::PxTriangleMeshGeometry TrianglesOf(const MeshCollider& collider)
    {
        physx::PxTriangleMeshGeometry geometry;
        EXPECT_NE(collider.GetShape(), nullptr);
        if (collider.GetShape() != nullptr)
        {
            EXPECT_TRUE(collider.GetShape()->getTriangleMeshGeometry(geometry));
        }
        return geometry;
    }

    // Matches a part of the message, for warnings whose full text also carries the object's path
    // and the mesh name.
    static size_t CountContaining(const LogCapture& log, const char* text)
    {
        size_t count = 0;
        for (const CapturedLogEntry& entry : log.GetEntries())
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(MeshColliderTest, BoundsAreTheKitsBoundsOfTheMeshAtTheShapesPose)
{
    Mesh& cube = MakeCube();
    for (const bool convex : {false, true})
    {
        SCOPED_TRACE(convex);
        GameObject& holder = MakeObject("Held", Vector3f(2.0f, 3.0f, 4.0f));
        // Doubling x turns the cube's half size of 0.5 into the expected extent of 1, while y and
        // z keep 0.5.
        TransformOf(holder).SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
        const AABB bounds = AddMeshCollider(holder, cube, convex).GetBounds();
        EXPECT_NEAR(Magnitude(bounds.GetCenter() - Vector3f(2.0f, 3.0f, 4.0f)), 0.0f, 1e-4f);
        EXPECT_NEAR(Magnitude(bounds.GetExtent() - Vector3f(1.0f, 0.5f, 0.5f)), 0.0f, 1e-3f);
    }
}

TEST_F(MeshColliderTest, AColliderAddedBesideAMeshFilterCollidesWithTheFiltersMesh)
{
    Mesh& cube = MakeCube();
    Mesh& ground = MakeGround();
    // own is a mesh given to the collider before it is attached; expected is the mesh it names
    // after Reset, and shape is whether it then has one.
    struct Case
    {
        const char* name;
        bool filter;
        bool active;
        Mesh* own;
        InstanceID expected;
        bool shape;
    };
    // An inactive object still takes over the filter's mesh but builds nothing, and a mesh of the
    // collider's own wins over the filter's.
    const Case cases[] = {
        {"filter, active", true, true, nullptr, cube.GetInstanceID(), true},
        {"filter, inactive", true, false, nullptr, cube.GetInstanceID(), false},
        {"no filter", false, true, nullptr, kInstanceIDNone, false},
        {"own mesh", true, true, &ground, ground.GetInstanceID(), true},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = MakeObject(c.name, Vector3f(x, 0.0f, 0.0f));
        x += 10.0f;
        gameObject.SetActive(c.active);
        if (c.filter)
        {
            MeshFilter& filter = Produce<MeshFilter>();
            ASSERT_TRUE(AddComponent(gameObject, filter));
            // Set before the collider's Reset, which reads the filter's mesh at that moment only.
            filter.SetSharedMesh(cube.GetInstanceID());
        }
        MeshCollider& collider = Produce<MeshCollider>();
        if (c.own != nullptr)
            collider.SetSharedMesh(c.own->GetInstanceID());
        ASSERT_TRUE(AddComponent(gameObject, collider));
        // Called after attaching, because the search for a filter needs the game object.
        collider.Reset();
        EXPECT_EQ(collider.GetMeshInstanceID(), c.expected);
        EXPECT_EQ(collider.GetShape() != nullptr, c.shape);
    }
}

TEST_F(MeshColliderTest, DefaultOptionsShareTheMeshsKitMeshWithTheScaleOthersCookTheirOwn)
{
    Mesh& cube = MakeCube();
    GameObject& parent = MakeObject("Parent", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& objectA = MakeObject("A", Vector3f(0, 0, 0), &TransformOf(parent));
    GameObject& objectB = MakeObject("B", Vector3f(5, 0, 0), &TransformOf(parent));
    GameObject& objectC = MakeObject("C", Vector3f(10, 0, 0), &TransformOf(parent));
    // Scaled after parenting, so that the children's world scale is the parent's.
    TransformOf(parent).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    MeshCollider& first = AddMeshCollider(objectA, cube);
    MeshCollider& second = AddMeshCollider(objectB, cube);
    // 15 is the default 14 plus the inflate bit, which is enough to rule out sharing.
    MeshCollider& own = AddMeshCollider(objectC, cube, false, 15);

    const physx::PxTriangleMeshGeometry a = TrianglesOf(first);
    const physx::PxTriangleMeshGeometry b = TrianglesOf(second);
    const physx::PxTriangleMeshGeometry c = TrianglesOf(own);
    EXPECT_TRUE(first.IsShared());
    EXPECT_EQ(a.triangleMesh, b.triangleMesh);
    // The shared pointer is the one the mesh itself keeps, not a copy made by the first collider.
    EXPECT_EQ(a.triangleMesh, cube.GetCollisionData().triangleMesh);
    EXPECT_FLOAT_EQ(a.scale.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(a.scale.scale.z, 2.0f);
    EXPECT_FALSE(own.IsShared());
    EXPECT_NE(c.triangleMesh, a.triangleMesh);
    // The scale is baked into the collider's own cook.
    EXPECT_FLOAT_EQ(c.scale.scale.x, 1.0f);
    // The furthest corner, at 0.5, lies at 1 after the doubling, which shows that the scale went
    // into the vertices.
    float largest = 0.0f;
    for (uint32_t i = 0; i < c.triangleMesh->getNbVertices(); ++i)
        largest = std::max(largest, c.triangleMesh->getVertices()[i].x);
    EXPECT_FLOAT_EQ(largest, 1.0f);

    // The own cook goes with the shape; the shared one stays with the mesh.
    const uint32_t before = GetPhysicsSDK()->getNbTriangleMeshes();
    own.ReleaseShape();
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), before - 1);
}

TEST_F(MeshColliderTest, ASkewedWorldScaleCooksItsOwnMeshOnlyFromAReadableMesh)
{
    Mesh& cube = MakeCube("Crate");
    GameObject& parent = MakeObject("Parent", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& child = MakeObject("Skewed", Vector3f(0, 0, 0), &TransformOf(parent));
    GameObject& grandChild = MakeObject("Other", Vector3f(0, 0, 0), &TransformOf(child));
    // Half of 45 degrees in radians, as a quaternion takes the half angle. Turning the child by 45
    // degrees about z under a parent stretched in x puts the stretch between the child's axes, and
    // that is skew.
    const float half = 0.3926991f;
    TransformOf(child).SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
    TransformOf(parent).SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    MeshCollider& skewed = AddMeshCollider(child, cube);
    ASSERT_NE(skewed.GetShape(), nullptr);
    EXPECT_FALSE(skewed.IsShared());

    // Only now, after the first collider has cooked from the readable mesh. The grandchild
    // inherits the same skew, so it needs its own cook and cannot have one.
    cube.SetIsReadable(false);
    LogCapture log;
    MeshCollider& unreadable = AddMeshCollider(grandChild, cube);
    EXPECT_EQ(unreadable.GetShape(), nullptr);
    // Each attempt to make the shape logs.
    EXPECT_GE(log.CountMessage("This MeshCollider (GameObject: 'Other' Mesh: 'Crate') requires the mesh to be marked "
                               "as readable in order to be usable with the given transform."),
              1u);
}

// With no scale and the default options the collider asks for the shared cook, so the error is the
// one about collision data and not the one about the transform.
TEST_F(MeshColliderTest, AnUnreadableMeshGivesNoSharedCookAndTheNonAccessibleError)
{
    Mesh& cube = MakeCube("Hidden");
    cube.SetIsReadable(false);
    LogCapture log;
    MeshCollider& collider = AddMeshCollider(MakeObject("Wall", Vector3f(0, 0, 0)), cube);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_GE(log.CountMessage("CollisionMeshData couldn't be created because the mesh has been marked as "
                               "non-accessible. Mesh asset path \"\" Mesh name \"Hidden\""),
              1u);
}

// Follows one collider through the body's states: linked without a shape, then with one while the
// body is kinematic, then without one again.
TEST_F(MeshColliderTest, AConcaveColliderUnderANonKinematicBodyWaitsForTheBodyToTurnKinematic)
{
    Mesh& cube = MakeCube();
    GameObject& root = MakeObject("Body", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody& body = AddBody(root);
    MeshCollider& collider = AddMeshCollider(MakeObject("Hull", Vector3f(0, 5, 0), &TransformOf(root)), cube);
    EXPECT_EQ(collider.GetShape(), nullptr);
    // The body lists the collider although it has no shape; SetIsKinematic below depends on that.
    EXPECT_EQ(body.CountConcaveColliders(), 1u);
    LogCapture log;
    // The warning was only queued when the collider was attached and comes out during stepping.
    // Two steps show that it is logged once and not on each step.
    Step(2);
    EXPECT_EQ(CountContaining(log, "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported"), 1u);
    // The message names the collider's object and then its mesh.
    EXPECT_EQ(CountContaining(log, "Scene hierarchy path \"Body/Hull\", Mesh asset path \"\" Mesh name \"Cube\""), 1u);

    body.SetIsKinematic(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), physx::PxGeometryType::eTRIANGLEMESH);
    EXPECT_EQ(collider.GetRigidbody(), &body);
    body.SetIsKinematic(false);
    EXPECT_EQ(collider.GetShape(), nullptr);
}

TEST_F(MeshColliderTest, ConcaveTriggersAreRefused)
{
    Mesh& cube = MakeCube();
    MeshCollider& convex = AddMeshCollider(MakeObject("Convex", Vector3f(0, 0, 0)), cube, true);
    // Allowed because the collider is convex, and it sets up the refusal of SetConvex below.
    convex.SetIsTrigger(true);
    ASSERT_TRUE(convex.GetIsTrigger());
    LogCapture log;
    convex.SetConvex(false);
    EXPECT_TRUE(convex.GetConvex());
    ASSERT_NE(convex.GetShape(), nullptr);
    EXPECT_EQ(convex.GetShape()->getGeometryType(), physx::PxGeometryType::eCONVEXMESH);

    MeshCollider& concave = AddMeshCollider(MakeObject("Concave", Vector3f(3, 0, 0)), cube);
    concave.SetIsTrigger(true);
    EXPECT_FALSE(concave.GetIsTrigger());
    // One error from SetConvex on the trigger and one from SetIsTrigger on the concave collider,
    // both with the same text.
    EXPECT_EQ(log.CountMessage(kConcaveTriggerError), 2u);
}

// The ground's four corners lie in one plane, so they enclose no volume for a convex hull. The
// convex cook fails and the collider stays without a shape.
TEST_F(MeshColliderTest, AFlatMeshMakesNoConvexShapeAndNamesTheMeshInTheError)
{
    LogCapture log;
    MeshCollider& flat = AddMeshCollider(MakeObject("Flat", Vector3f(0, 0, 0)), MakeGround(), true);
    EXPECT_EQ(flat.GetShape(), nullptr);
    EXPECT_GE(CountContaining(log, "Failed to create Convex Mesh from source mesh \"Ground\". Source mesh is likely "
                                   "have too many smooth surface regions."),
              1u);
}

// A scale of -1 in x reverses the order in which each triangle's corners run. Unless the cook
// turned them back, the ray from above would meet back faces, which queries skip by default.
TEST_F(MeshColliderTest, AMirroredColliderFlipsTheWindingSoRaysStillMeetItsFront)
{
    const float scales[] = {1.0f, -1.0f};
    for (float scale : scales)
    {
        SCOPED_TRACE(scale);
        GameObject& ground = MakeObject("Ground", Vector3f(0.0f, 0.0f, 0.0f));
        TransformOf(ground).SetLocalScale(Vector3f(scale, 1.0f, 1.0f));
        MeshCollider& collider = AddMeshCollider(ground, MakeGround());
        ASSERT_NE(collider.GetShape(), nullptr);
        // The mirrored collider needs its own cook, since a negative scale is not handed to a
        // shared kit mesh.
        EXPECT_EQ(collider.IsShared(), scale > 0.0f);
        RaycastHit hit;
        // At x = 1, z = 2 the ray keeps clear of the edge between the two triangles, which runs
        // along x + z = 0 and, when mirrored, along x = z.
        ASSERT_TRUE(Raycast(Vector3f(1.0f, 3.0f, 2.0f), Vector3f(0.0f, -1.0f, 0.0f), hit, 10.0f, -1, 0));
        EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
        EXPECT_EQ(hit.collider, collider.GetInstanceID());
        // Removed so that the next round's ray cannot hit this ground instead of its own.
        collider.ReleaseShape();
    }
}

TEST_F(MeshColliderTest, RaysFromInsideAClosedMeshHitItsFarSideOnlyWithBackfaceQueries)
{
    MeshCollider& room = AddMeshCollider(MakeObject("Room", Vector3f(0.0f, 0.0f, 0.0f)), MakeCube());
    ASSERT_NE(room.GetShape(), nullptr);
    RaycastHit hit;
    EXPECT_FALSE(Raycast(Vector3f(0.1f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), hit, 10.0f, -1, 0));
    Manager().SetQueriesHitBackfaces(true);
    ASSERT_TRUE(Raycast(Vector3f(0.1f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), hit, 10.0f, -1, 0));
    EXPECT_NEAR(hit.distance, 0.5f, 1e-5f);
    EXPECT_EQ(hit.collider, room.GetInstanceID());
    // The cube's z = 0.5 side is its third and fourth triangles.
    EXPECT_EQ(hit.faceID / 2, 1);
    // The switch belongs to the manager and not to this collider, so it is put back.
    Manager().SetQueriesHitBackfaces(false);
}

TEST_F(MeshColliderTest, TheModuleInterfaceDescribesAMeshColliderByItsTransform)
{
    Mesh& cube = MakeCube();
    GameObject& object = MakeObject("Rock", Vector3f(1.0f, 2.0f, 3.0f));
    TransformOf(object).SetLocalScale(Vector3f(2.0f, 3.0f, 4.0f));
    MeshCollider& collider = AddMeshCollider(object, cube);
    PhysicsColliderShape shape;
    ASSERT_TRUE(GetPhysicsModuleInterface().DescribeColliderShape(collider, shape));
    EXPECT_EQ(shape.kind, PhysicsColliderShape::kMesh);
    EXPECT_EQ(shape.collider, &collider);
    // The centre is the object's position and the size is its scale, not the bounds of the mesh.
    EXPECT_EQ(shape.center, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(shape.size, Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(shape.mesh, &cube);
    EXPECT_EQ(GetPhysicsModuleInterface().GetMeshColliderMeshInstanceID(collider), cube.GetInstanceID());

    // Naming no mesh releases the shape and makes no new one, after which the interface has
    // nothing to describe.
    collider.SetSharedMesh(kInstanceIDNone);
    EXPECT_FALSE(GetPhysicsModuleInterface().DescribeColliderShape(collider, shape));
}

// Takes both kinds of mesh through cooking, creation from the cooked bytes and release, with the
// kit's mesh counts as the witness for each step.
TEST_F(MeshColliderTest, MeshesCookIntoBytesThatMakeKitMeshesTheInterfaceCountsAndReleases)
{
    IPhysics& physics = GetPhysicsModuleInterface();
    Mesh& cube = MakeCube();
    for (const bool convex : {true, false})
    {
        SCOPED_TRACE(convex);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(physics.CookMeshIntoBuffer(cube, convex, false, true, bytes));
        const uint32_t before = physics.GetKitMeshCount(convex);
        void* kitMesh = physics.CreateKitMeshFromBakedData(convex, bytes.data(), bytes.size());
        ASSERT_NE(kitMesh, nullptr);
        EXPECT_EQ(physics.GetKitMeshCount(convex), before + 1);
        physics.ReleaseKitObject(kitMesh);
        EXPECT_EQ(physics.GetKitMeshCount(convex), before);
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // A leftover byte, so that the empty buffer at the end proves that a failed cook clears it.
    bytes.push_back(7);
    LogCapture log;
    // The flat ground cannot become a convex mesh, so this cook is bound to fail.
    EXPECT_FALSE(physics.CookMeshIntoBuffer(MakeGround(), true, false, false, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(MeshColliderTest, TheMeshsChangesReachItsColliders)
{
    Mesh& cube = MakeCube();
    MeshCollider& collider = AddMeshCollider(MakeObject("Crate", Vector3f(0.0f, 0.0f, 0.0f)), cube);
    ASSERT_NE(collider.GetShape(), nullptr);
    // Changed positions leave the shared cook stale: the next shape is the collider's own.
    const Vector3f moved[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
    cube.SetVertices(moved, 8);
    // The same ID as before: SetSharedMesh would return at once if the change message had not
    // marked the collider dirty.
    collider.SetSharedMesh(cube.GetInstanceID());
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.IsShared());
    // A mesh going away takes the shape with it.
    DestroySingleObject(&cube);
    EXPECT_EQ(collider.GetShape(), nullptr);
}

TEST_F(MeshColliderTest, ABoxFallsOntoAMeshGroundAndRests)
{
    AddMeshCollider(MakeObject("Ground", Vector3f(0.0f, 0.0f, 0.0f)), MakeGround());
    GameObject& box = MakeObject("Box", Vector3f(1.0f, 3.0f, -2.0f));
    AddBox(box);
    Rigidbody& body = AddBody(box);
    Step(150);
    // The ground lies at y = 0, so a resting box has its centre half its height above it. The
    // tolerance leaves room for the contact settling slightly in or out.
    EXPECT_NEAR(body.GetPosition().y, 0.5f, 0.02f);
}

TEST_F(MeshColliderTest, VersionTwoDataSetsTheInflateOptionFromInflateMesh)
{
    MeshCollider& read = Produce<MeshCollider>();
    read.Reset();
    // Writes the fields in the order in which the collider reads older data, with the same
    // alignment after each bool. The values differ from the defaults that Reset has just set, so a
    // field that was not read would show.
    ReadStoredLayout(MakeStoredLayout("MeshCollider", 2,
                                      [](auto& transfer)
                                      {
                                          bool convex = true;
                                          bool inflate = true;
                                          float skin = 0.05f;
                                          transfer.Transfer("m_Convex", convex);
                                          transfer.Align();
                                          transfer.Transfer("m_InflateMesh", inflate);
                                          transfer.Align();
                                          transfer.Transfer("m_SkinWidth", skin);
                                      }),
                     read);
    EXPECT_TRUE(read.GetConvex());
    // The default 14 with the inflate bit added, which also shows that the older data left the
    // other options alone.
    EXPECT_EQ(read.GetCookingOptions(), 15);
    EXPECT_FLOAT_EQ(read.GetSkinWidth(), 0.05f);
}
} // namespace
