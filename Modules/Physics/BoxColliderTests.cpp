/*
 * Tests the box collider against a running physics module: half extents, stored layouts, the
 * contextual reset, shape flags and filter words, the pose in a body, the shape limit and ignored
 * pairs. The usual path is to build objects through the fixture, change them through the collider,
 * body or transform, and read the result back from the kit shape. Queued warnings are logged
 * during a step, so those tests open a LogCapture just before stepping and count the messages
 * after it. Renderer bounds come from a fake with static state, which its test has to clear again.
 */
#include "Modules/Physics/BoxCollider.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/RendererBoundsAccess/RendererBoundsAccess.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The logged text is the collider's message followed by the hierarchy path, so the object under
// test has to be named Box.
constexpr const char* kNegativeSize =
    "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is "
    "likely to give unexpected collision geometry.\nIf you absolutely need to use negative scaling you can use the "
    "convex MeshCollider. Scene hierarchy path \"Box\"";
constexpr const char* kShapeLimit =
    "Could not create Collider. You cannot have more than 262143 Colliders enabled in total, including Tree "
    "Colliders. Try to disable some Colliders or merge adjacent Colliders together.";

using BoxColliderTest = PhysicsTest;

TEST_F(BoxColliderTest, HalfExtentsAreAbsoluteAndAtLeastTheFloatEpsilonWithOneWarningAtTheNextStep)
{
    GameObject& gameObject = MakeObject("Box", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& box = AddBox(gameObject);
    ASSERT_NE(box.GetShape(), nullptr);
    // One case for each axis: 2 gives a half extent of 1, -4 is flipped to 2, and 0 is raised to
    // the minimum.
    box.SetSize(Vector3f(2.0f, -4.0f, 0.0f));
    const physx::PxVec3 half = box.GetShape()->getBoxGeometry().halfExtents;
    EXPECT_FLOAT_EQ(half.x, 1.0f);
    EXPECT_FLOAT_EQ(half.y, 2.0f);
    EXPECT_FLOAT_EQ(half.z, 1.1920929e-7f);
    // The extents are computed twice more with a negative y, once inside SetSize and once
    // directly, before the step that reports.
    box.SetSize(Vector3f(2.0f, -4.0f, 1.0f));
    box.GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
    LogCapture log;
    Step(1);
    EXPECT_EQ(log.CountMessage(kNegativeSize), 1u) << "once however often the extents were computed";
    // The count covers both steps, so staying at 1 shows that the first step took the warning off
    // the queue.
    Step(1);
    EXPECT_EQ(log.CountMessage(kNegativeSize), 1u);

    // A negative scale with a positive size warns the same way.
    box.SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    TransformOf(gameObject).SetLocalScale(Vector3f(-1.0f, 1.0f, 1.0f));
    // On x the product 1 x (-1 x 1) is -1, whose half is flipped to 0.5.
    const Vector3f extents = box.GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(extents, Vector3f(0.5f, 0.5f, 0.5f));
}

TEST_F(BoxColliderTest, VersionOneDataStoresHalfExtents)
{
    BoxCollider& read = Produce<BoxCollider>();
    read.Reset();
    // The layout written here has m_Extents in place of m_Size and is marked as version 1, so the
    // read takes the older branch and doubles 0.5, 1, 2 into 1, 2, 4.
    ReadStoredLayout(MakeStoredLayout("BoxCollider", 1,
                                      [](auto& transfer)
                                      {
                                          Vector3f extents(0.5f, 1.0f, 2.0f);
                                          Vector3f center(0.0f, 3.0f, 0.0f);
                                          transfer.Transfer("m_Extents", extents);
                                          transfer.Transfer("m_Center", center);
                                      }),
                     read);
    EXPECT_EQ(read.GetSize(), Vector3f(1.0f, 2.0f, 4.0f));
    EXPECT_EQ(read.GetCenter(), Vector3f(0.0f, 3.0f, 0.0f));

    BoxCollider& copy = Produce<BoxCollider>();
    const StreamCopyResult result = CopyObjectThroughStream(read, copy);
    // Equal counts show that reading consumes exactly what writing produced. The copy uses the
    // current layout, so the size must come through without being doubled again.
    EXPECT_EQ(result.consumed, result.written);
    EXPECT_EQ(copy.GetSize(), Vector3f(1.0f, 2.0f, 4.0f));
}

// Stands in for the renderer class: bounds for one game object, optionally a static batch.
struct FakeRendererBounds
{
    static inline GameObject* owner = nullptr;
    static inline AABB bounds;
    static inline bool staticBatch = false;
    // The bounds are filled in either way, and the return value tells whether they belong to this
    // object. With a null owner no object matches.
    static bool Get(GameObject& gameObject, AABB& out)
    {
        out = bounds;
        return &gameObject == owner;
    }
    static bool Batched(GameObject& gameObject) { return &gameObject == owner && staticBatch; }
};

TEST_F(BoxColliderTest, AContextualResetFitsTheRenderersLocalBounds)
{
    constexpr const char* kStaticCombined = "BoxColliders created at Runtime does not work well with Statically "
                                            "Combined meshes.";
    SetRendererBoundsAccess(RendererBoundsAccess{&FakeRendererBounds::Get, &FakeRendererBounds::Batched});
    struct Case
    {
        bool rendered;
        bool staticBatch;
        Vector3f size;
        Vector3f center;
        size_t warnings;
    };
    // The fake bounds have the centre 1, 2, 3 and the extent 0.5, 1, 2, so a fitted box has the
    // size 1, 2, 4. Without a renderer the unit box at the origin is expected.
    const Case cases[] = {
        {false, false, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f), 0},
        {true, false, Vector3f(1.0f, 2.0f, 4.0f), Vector3f(1.0f, 2.0f, 3.0f), 0},
        {true, true, Vector3f(1.0f, 2.0f, 4.0f), Vector3f(1.0f, 2.0f, 3.0f), 1},
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = MakeObject("Box", Vector3f(0.0f, 0.0f, 0.0f));
        // The starting size and centre differ from the expected results, so a reset that changed
        // nothing would fail.
        BoxCollider& box = AddBox(gameObject, Vector3f(7.0f, 7.0f, 7.0f));
        box.SetCenter(Vector3f(5.0f, 5.0f, 5.0f));
        FakeRendererBounds::owner = c.rendered ? &gameObject : nullptr;
        FakeRendererBounds::bounds = AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 1.0f, 2.0f));
        FakeRendererBounds::staticBatch = c.staticBatch;
        box.ContextualReset();
        EXPECT_EQ(box.GetSize(), c.size) << c.rendered << c.staticBatch;
        EXPECT_EQ(box.GetCenter(), c.center) << c.rendered << c.staticBatch;
        const physx::PxVec3 half = box.GetShape()->getBoxGeometry().halfExtents;
        EXPECT_FLOAT_EQ(half.z, c.size.z * 0.5f) << "the kit shape follows";
        // A second reset links the same warning again, and the step below must still log it just
        // once.
        box.ContextualReset();
        LogCapture log;
        Step(1);
        size_t warnings = 0;
        // Compares by prefix, since kStaticCombined holds only the first sentence of the message.
        for (const CapturedLogEntry& entry : log.GetEntries())
            warnings += std::strncmp(entry.message.c_str(), kStaticCombined, std::strlen(kStaticCombined)) == 0;
        EXPECT_EQ(warnings, c.warnings) << "once however often it was reset";
    }
    // The owner is static and the access functions outlive the test, so both are cleared to keep
    // later tests from seeing this fake.
    FakeRendererBounds::owner = nullptr;
    SetRendererBoundsAccess({});
}

// The shape rests on its surface and touches within the manager's default contact offset.
TEST_F(BoxColliderTest, TheShapeTakesNoRestOffsetAndTheDefaultContactOffset)
{
    // Set before the collider is made, so the new shape is created with this offset.
    Manager().SetDefaultContactOffset(0.05f);
    BoxCollider& box = AddBox(MakeObject("Box", Vector3f(0.0f, 0.0f, 0.0f)));
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_FLOAT_EQ(box.GetContactOffset(), 0.05f);
    EXPECT_FLOAT_EQ(box.GetShape()->getContactOffset(), 0.05f);
    EXPECT_EQ(box.GetShape()->getRestOffset(), 0.0f);
}

TEST_F(BoxColliderTest, ShapeFlagsAndFilterWordsFollowTriggerLayerAndBody)
{
    GameObject& gameObject = MakeObject("Box", Vector3f(0.0f, 0.0f, 0.0f));
    gameObject.SetLayer(5);
    BoxCollider& box = AddBox(gameObject);
    physx::PxShape* shape = box.GetShape();
    ASSERT_NE(shape, nullptr);
    // 0x0b is simulation (1), scene query (2) and visualisation (8). A trigger swaps simulation
    // for the trigger flag (4), which gives 0x0e.
    EXPECT_EQ(shape->getFlags(), 0x0bu);
    physx::PxFilterData data = shape->getSimulationFilterData();
    EXPECT_EQ(data.word0, 5u);
    EXPECT_EQ(data.word2, 1u) << "static";
    EXPECT_EQ(ColliderFromFilterData(data), &box);
    EXPECT_EQ(shape->getQueryFilterData().word2, 0u);

    box.SetIsTrigger(true);
    EXPECT_EQ(shape->getFlags(), 0x0eu) << "scene query, trigger and visualisation, no simulation";
    box.SetIsTrigger(false);
    EXPECT_EQ(shape->getFlags(), 0x0bu);

    // The layer changes the low byte only.
    data.word0 |= 0x21c00;
    // Puts bits above the low byte into the shape first, so that the layer change has something to
    // preserve: 0x21c05 must become 0x21c09.
    shape->setSimulationFilterData(data);
    gameObject.SetLayer(9);
    EXPECT_EQ(shape->getSimulationFilterData().word0, 0x21c00u | 9u);
    EXPECT_EQ(shape->getQueryFilterData().word0, 9u);

    // On a body: dynamic, with the body's collision detection mode in bits 2-3.
    Rigidbody& body = AddBody(gameObject);
    // The shape is asked for again from here on, because the pointer taken earlier need not
    // outlive the change to a body.
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetRigidbody(), &body);
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2, 2u);
    struct Mode
    {
        int32_t mode;
        uint32_t bits;
    };
    // The 2 marks a dynamic shape, so mode 2 gives 2 | 0x0c = 0x0e. Modes 3 and 0 come after it to
    // show that the old bits are cleared.
    for (const Mode m : {Mode{1, 0x04}, Mode{2, 0x0c}, Mode{3, 0x00}, Mode{0, 0x00}})
    {
        body.SetCollisionDetectionMode(m.mode);
        EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2, 2u | m.bits) << m.mode;
    }
    // The loop ended with mode 0, so 0x12 is the dynamic mark 0x02 plus 0x10 for the disabled
    // detection.
    body.SetDetectCollisions(false);
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2, 0x12u);
}

TEST_F(BoxColliderTest, ContactReportBitsComeFromTheHandledMessages)
{
    struct Case
    {
        uint32_t mask;
        uint32_t bits;
    };
    // The index is wrapped at 32 to fit the mask, so an index of 33 would land on bit 1.
    const auto bit = [](const MessageIdentifier& message) { return 1u << (message.GetMessageIndex() % 32); };
    // Stay alone gives the larger set and adding Enter changes nothing. Enter or Exit alone lacks
    // the bit 0x800, and an empty mask asks for no reports.
    const Case cases[] = {
        {bit(kOnCollisionStay), 0x21c00},
        {bit(kOnCollisionStay) | bit(kOnCollisionEnter), 0x21c00},
        {bit(kOnCollisionExit), 0x21400},
        {bit(kOnCollisionEnter), 0x21400},
        {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContactReportBits(c.mask), c.bits) << c.mask;
}

TEST_F(BoxColliderTest, AChildColliderIsPosedInItsBodyWithoutTheBodysScale)
{
    GameObject& parent = MakeObject("Body", Vector3f(1.0f, 2.0f, 3.0f));
    TransformOf(parent).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Rigidbody& body = AddBody(parent);
    GameObject& child = MakeObject("Child", Vector3f(0.0f, 0.0f, 0.0f), &TransformOf(parent));
    TransformOf(child).SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    // A local offset of 1 under a parent scale of 2 lies 2 units from the body in the world. The
    // same scale turns the box's unit size into a half extent of 1.
    TransformOf(child).SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    BoxCollider& box = AddBox(child);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetRigidbody(), &body);
    const physx::PxTransform local = box.GetShape()->getLocalPose();
    EXPECT_NEAR(local.p.x, 2.0f, 1e-5f) << "the child's world offset, not its local offset";
    EXPECT_NEAR(local.p.y, 0.0f, 1e-5f);
    const physx::PxVec3 half = box.GetShape()->getBoxGeometry().halfExtents;
    EXPECT_FLOAT_EQ(half.x, 1.0f) << "the inherited scale lives in the half extents";

    // Moving the centre moves the shape in the body and updates the mass frame.
    box.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    // The centre's y of 1 is doubled by the inherited scale. This box is the body's only collider,
    // so the centre of mass moves to 2 with it.
    EXPECT_NEAR(box.GetShape()->getLocalPose().p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(body.GetCenterOfMass().y, 2.0f, 1e-4f);
}

TEST_F(BoxColliderTest, TheShapeLimitIsTestedByEquality)
{
    physx::PxPhysics& physics = *GetPhysicsSDK();
    physx::PxMaterial* material = GetFirstKitMaterial();
    // Query-only shapes on one actor outside the scene; the module's shutdown frees them.
    physx::PxRigidStatic* holder = physics.createRigidStatic(physx::PxTransform{});
    // Adds shapes straight through the kit, so the count can reach the limit without a collider
    // and game object for each one.
    const auto addKitShape = [&]()
    {
        holder->createShape(physx::PxBoxGeometry{physx::PxVec3{0.5f, 0.5f, 0.5f}}, *material,
                            physx::PxShapeFlag::eSCENE_QUERY_SHAPE);
    };
    // The loop counts shapes that already exist and stops one short, so the box's own shape brings
    // the total to exactly kMaxShapes.
    while (physics.getNbShapes() < Collider::kMaxShapes - 1)
        addKitShape();
    BoxCollider& box = AddBox(MakeObject("Box", Vector3f(0.0f, 0.0f, 0.0f)));
    EXPECT_NE(box.GetShape(), nullptr) << "one below the limit";
    ASSERT_EQ(physics.getNbShapes(), Collider::kMaxShapes);
    LogCapture log;
    // Disabling gives up the box's shape and the extra kit shape takes its place, so enabling
    // meets a count equal to the limit.
    box.SetEnabled(false);
    addKitShape();
    box.SetEnabled(true);
    EXPECT_EQ(box.GetShape(), nullptr) << "at exactly the limit";
    EXPECT_EQ(log.CountMessage(kShapeLimit), 1u);
    // Past the limit the equality test no longer refuses.
    addKitShape();
    // The refused box holds no shape, so the count is still kMaxShapes + 1 when it is enabled
    // again.
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_NE(box.GetShape(), nullptr);
}

TEST_F(BoxColliderTest, IgnoringIsSortedWithoutDuplicatesAndNeverOfItself)
{
    GameObject& a = MakeObject("A", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& b = MakeObject("B", Vector3f(0.0f, 3.0f, 0.0f));
    BoxCollider& boxA = AddBox(a);
    BoxCollider& boxB = AddBox(b);
    boxA.SetIgnoreCollision(boxA, true);
    EXPECT_FALSE(boxA.IsIgnoringCollision(boxA));
    boxA.SetIgnoreCollision(boxB, true);
    // The repeated call matters for the last check: a second stored entry would survive the single
    // removal.
    boxA.SetIgnoreCollision(boxB, true);
    EXPECT_TRUE(boxA.IsIgnoringCollision(boxB));
    EXPECT_FALSE(boxB.IsIgnoringCollision(boxA)) << "asked in one direction";
    boxA.SetIgnoreCollision(boxB, false);
    EXPECT_FALSE(boxA.IsIgnoringCollision(boxB)) << "stored once, so one erase removes it";
}

TEST_F(BoxColliderTest, DestroyingEitherSideOfAOneWayIgnoreLeavesNoPointerBehind)
{
    // Under ASan a pointer left behind shows as a use after free when the survivor is destroyed.
    for (const bool destroyIgnoringFirst : {false, true})
    {
        SCOPED_TRACE(destroyIgnoringFirst ? "ignoring collider first" : "ignored collider first");
        BoxCollider& ignoring = AddBox(MakeObject("Ignoring", Vector3f(0.0f, 0.0f, 0.0f)));
        BoxCollider& ignored = AddBox(MakeObject("Ignored", Vector3f(0.0f, 3.0f, 0.0f)));
        // The bystander ignores both others, so its list has to lose the destroyed collider and
        // keep the survivor.
        BoxCollider& bystander = AddBox(MakeObject("Bystander", Vector3f(0.0f, 6.0f, 0.0f)));
        ignoring.SetIgnoreCollision(ignored, true);
        bystander.SetIgnoreCollision(ignoring, true);
        bystander.SetIgnoreCollision(ignored, true);
        DestroySingleObject(destroyIgnoringFirst ? &ignoring : &ignored);
        BoxCollider& survivor = destroyIgnoringFirst ? ignored : ignoring;
        // Asked before the survivor is destroyed too, while the reference is still valid.
        EXPECT_TRUE(bystander.IsIgnoringCollision(survivor));
        DestroySingleObject(&survivor);
        DestroySingleObject(&bystander);
    }
}
} // namespace
