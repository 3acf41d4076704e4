/*
 * Exercises the module's IPhysics through GetPhysicsModuleInterface against live components, the
 * manager and the PhysX SDK. A test builds objects with the shared fixture, goes through the
 * interface, then checks the native side or reads the value back through the matching getter. The
 * first test ties the two together: the published slot must hold this same object while the module
 * runs. The baked-mesh test checks ownership by watching the SDK's own mesh count.
 */
#include "Modules/Physics/PhysicsModuleInterface.h"

#include "Modules/Physics/MemoryStream.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxExtensions.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxTriangleMesh.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace
{
using PhysicsModuleInterfaceTest = PhysicsTest;

// The tolerance is absolute, which suits the small values used here. The label and axis index tell
// which of several comparisons in a test failed.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << what << " axis " << axis;
}

TEST_F(PhysicsModuleInterfaceTest, TheStartedModulePublishesItsInterface)
{
    EXPECT_EQ(GetIPhysics(), &GetPhysicsModuleInterface());
}

TEST_F(PhysicsModuleInterfaceTest, ABoxIsDescribedWithItsCentreWorldRotationAndFullSize)
{
    GameObject& gameObject = MakeObject("Box", Vector3f(1.0f, 2.0f, 3.0f));
    // Sine and cosine of 45 degrees are both the square root of 0.5, so this quaternion is a
    // quarter turn about y.
    const float half = std::sqrt(0.5f);
    TransformOf(gameObject).SetRotation(Quaternionf(0.0f, half, 0.0f, half));
    BoxCollider& box = AddBox(gameObject, Vector3f(2.0f, 4.0f, 6.0f));
    // The object sits at (1, 2, 3), yet the description must give (0.5, 0, 0): a box's centre is
    // reported relative to its object and without the object's position.
    box.SetCenter(Vector3f(0.5f, 0.0f, 0.0f));

    PhysicsColliderShape shape;
    ASSERT_TRUE(GetPhysicsModuleInterface().DescribeColliderShape(box, shape));
    EXPECT_EQ(shape.collider, &box);
    EXPECT_EQ(shape.kind, PhysicsColliderShape::kBox);
    ExpectNear(shape.center, Vector3f(0.5f, 0.0f, 0.0f), "centre");
    ExpectNear(shape.size, Vector3f(2.0f, 4.0f, 6.0f), "size");
    // A quaternion and its negative stand for the same rotation, so the signs are left out of the
    // comparison.
    EXPECT_NEAR(std::fabs(shape.rotation.y), half, 1e-4f);
    EXPECT_NEAR(std::fabs(shape.rotation.w), half, 1e-4f);
    EXPECT_EQ(shape.mesh, nullptr);
}

TEST_F(PhysicsModuleInterfaceTest, SettingABodysStateTeleportsItAndZeroesTheFrozenAxes)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(gameObject);
    Rigidbody& body = AddBody(gameObject);
    IPhysics& physics = GetPhysicsModuleInterface();
    struct Case
    {
        int32_t constraints;
        Vector3f velocity;
        Vector3f angularVelocity;
    };
    // Position freezes are bits 2, 4, 8 and rotation freezes 16, 32, 64, for x, y, z.
    const Case cases[] = {
        {0, Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 0.25f, 0.125f)},
        {0x4 | 0x10, Vector3f(1.0f, 0.0f, 3.0f), Vector3f(0.0f, 0.25f, 0.125f)},
        {0x2 | 0x8 | 0x20 | 0x40, Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        // Constraints go in first because SetRigidbodyState reads them from the body. They replace
        // those of the previous case, so one body serves the whole table.
        body.SetConstraints(c.constraints);
        PhysicsRigidbodyState state;
        state.position = Vector3f(4.0f, 5.0f, 6.0f);
        state.velocity = Vector3f(1.0f, 2.0f, 3.0f);
        state.angularVelocity = Vector3f(0.5f, 0.25f, 0.125f);
        // In the second case 0x4 freezes y movement and 0x10 freezes x rotation, so velocity (1,
        // 2, 3) reads back as (1, 0, 3) and angular velocity (0.5, 0.25, 0.125) as (0, 0.25,
        // 0.125).
        physics.SetRigidbodyState(body, state);

        PhysicsRigidbodyState read;
        physics.GetRigidbodyState(body, read);
        // Compared with the requested position in all the cases: a frozen axis clears velocity but
        // does not hold back a teleport.
        ExpectNear(read.position, state.position, "position");
        ExpectNear(read.velocity, c.velocity, "velocity");
        ExpectNear(read.angularVelocity, c.angularVelocity, "angular velocity");
        ExpectNear(physics.GetRigidbodyVelocity(body), c.velocity, "velocity slot");
    }
}

TEST_F(PhysicsModuleInterfaceTest, BodyAndManagerSettingsReadThroughTheInterface)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = AddBody(gameObject);
    IPhysics& physics = GetPhysicsModuleInterface();
    EXPECT_FALSE(physics.IsRigidbodyKinematic(body));
    // Changed on the body itself, so the interface must read the live value and not one remembered
    // from the call before.
    body.SetIsKinematic(true);
    EXPECT_TRUE(physics.IsRigidbodyKinematic(body));

    // Two nonzero components that differ from the usual -9.81 along y, so a default or a swapped
    // axis would show up.
    Manager().SetGravity(Vector3f(0.0f, -3.0f, 1.0f));
    ExpectNear(physics.GetGravity(), Vector3f(0.0f, -3.0f, 1.0f), "gravity");
    physics.SetAutoSyncTransforms(false);
    // Checked on the manager as well as through the getter, since a setter and getter that both
    // missed the manager could still agree with each other.
    EXPECT_FALSE(Manager().GetAutoSyncTransforms());
    EXPECT_FALSE(physics.GetAutoSyncTransforms());
    // Switching back on shows that the getter follows the setting and does not just report a
    // constant false.
    physics.SetAutoSyncTransforms(true);
    EXPECT_TRUE(physics.GetAutoSyncTransforms());

    PhysicMaterial& material = Produce<PhysicMaterial>();
    BoxCollider& box = AddBox(gameObject);
    box.SetMaterial(material.GetInstanceID());
    EXPECT_EQ(physics.GetColliderMaterialInstanceID(box), static_cast<int32_t>(material.GetInstanceID()));
}

TEST_F(PhysicsModuleInterfaceTest, CollidersInChildrenLeaveOutDisabledOnesUnlessAskedFor)
{
    GameObject& root = MakeObject("Root", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& child = MakeObject("Child", Vector3f(0.0f, 0.0f, 0.0f), &TransformOf(root));
    GameObject& grandchild = MakeObject("Grandchild", Vector3f(0.0f, 0.0f, 0.0f), &TransformOf(child));
    BoxCollider& rootBox = AddBox(root);
    // Shares its object with an enabled collider, so the filter has to work per component;
    // skipping the whole child would lose childBox and the grandchild's box.
    BoxCollider& disabled = AddBox(child);
    BoxCollider& childBox = AddBox(child);
    BoxCollider& deepBox = AddBox(grandchild);
    disabled.SetEnabled(false);

    struct Case
    {
        bool includeDisabled;
        std::vector<Collider*> expected;
    };
    const Case cases[] = {
        {true, {&rootBox, &disabled, &childBox, &deepBox}},
        {false, {&rootBox, &childBox, &deepBox}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Collider*> found;
        // All three objects are active, so passing false for includeInactive leaves none out and
        // the cases differ in the disabled collider alone.
        GetPhysicsModuleInterface().GetCollidersInChildren(root, false, c.includeDisabled, found);
        // Removing a disabled collider moves the last one into its place, so the order found is
        // not the order of the hierarchy. Both lists are sorted by address to compare them as
        // sets.
        std::vector<Collider*> sorted(found.begin(), found.end());
        std::vector<Collider*> expected = c.expected;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << c.includeDisabled;
    }
}

TEST_F(PhysicsModuleInterfaceTest, CookingForCollidersAndBadOrConvexBakedDataAreRefused)
{
    IPhysics& physics = GetPhysicsModuleInterface();
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // Four arbitrary bytes are no cooked mesh, so both kinds must come back as null.
    EXPECT_EQ(physics.CreateKitMeshFromBakedData(true, bytes, sizeof(bytes)), nullptr);
    EXPECT_EQ(physics.CreateKitMeshFromBakedData(false, bytes, sizeof(bytes)), nullptr);
    physics.FreeBakedData(nullptr);
    // FreeBakedData uses ::operator delete, so the block is allocated with the matching ::operator
    // new and not with new[].
    physics.FreeBakedData(static_cast<uint8_t*>(::operator new(16)));
}
TEST_F(PhysicsModuleInterfaceTest, BakedTriangleMeshBytesMakeAKitMeshThatTheInterfaceReleases)
{
    // The corners of a unit square in the plane z = 0. The two triangles below share the edge
    // between points 1 and 2.
    const physx::PxVec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const uint32_t triangles[] = {0, 1, 2, 2, 1, 3};
    physx::PxTriangleMeshDesc desc;
    desc.points = physx::PxBoundedData{points, sizeof(physx::PxVec3), 4};
    // The second value is the stride of a whole triangle, three 32-bit indices or 12 bytes, and
    // the third counts triangles, not indices.
    desc.triangles = physx::PxBoundedData{triangles, 3 * sizeof(uint32_t), 2};
    MemoryStream cooked(kMemPhysics);
    ASSERT_TRUE(GetPhysicsCooking()->cookTriangleMesh(desc, cooked));
    IPhysics& physics = GetPhysicsModuleInterface();
    // Copied into a vector so that the data can be shortened by a byte further down.
    std::vector<uint8_t> bytes(cooked.GetData(), cooked.GetData() + cooked.GetWrittenSize());
    void* mesh = physics.CreateKitMeshFromBakedData(false, bytes.data(), bytes.size());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(static_cast<physx::PxTriangleMesh*>(mesh)->getNbTriangles(), 2u);
    // The count spans the whole SDK, so 1 also relies on the fixture starting without triangle
    // meshes. It returns to 0 because no shape holds a second reference when the interface
    // releases the mesh.
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), 1u);
    physics.ReleaseTriangleMesh(mesh);
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), 0u);
    EXPECT_EQ(physics.CreateKitMeshFromBakedData(true, bytes.data(), bytes.size()), nullptr)
        << "a triangle stream is no convex mesh";

    // Dropping a single byte keeps the header valid, so the loader gets past it and must notice
    // that the data ends early.
    bytes.pop_back();
    // Starts after the refused convex attempt, so a message from that call is not counted with the
    // one for the short stream.
    LogCapture log;
    EXPECT_EQ(physics.CreateKitMeshFromBakedData(false, bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(log.GetEntries().size(), 1u) << "the kit's report of the short stream";
}
} // namespace
