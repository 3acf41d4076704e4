/*
 * Exercises rigid bodies in a running physics scene and compares the component's values with those
 * of its kit actor. Most checks follow one pattern: build an object, change the body, step the
 * simulation if the effect needs it, then read the body or its transform. Tables of cases often
 * share one body, so each round sets again whatever the previous one may have changed. The root
 * motion test also installs its own time manager and removes it at the end.
 */
#include "Modules/Physics/Rigidbody.h"

#include "Modules/Animation/RootMotionData.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr const char* kUnitRotation = "Rotation quaternions must be unit length.";

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, MassIsKeptBetweenItsLimits)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(gameObject);
    Rigidbody& body = AddBody(gameObject);
    struct Case
    {
        float mass;
        float stored;
    };
    // Zero, negative and NaN masses all end at the lower limit, so no NaN reaches the actor; 4
    // lies inside the range and is kept.
    const Case cases[] = {
        {0.0f, 1e-7f}, {2e9f, 1e9f}, {-3.0f, 1e-7f}, {std::numeric_limits<float>::quiet_NaN(), 1e-7f}, {4.0f, 4.0f}};
    for (const Case& c : cases)
    {
        body.SetMass(c.mass);
        EXPECT_FLOAT_EQ(body.GetMass(), c.stored) << c.mass;
        // The actor must hold the limited value too, not just the component.
        EXPECT_FLOAT_EQ(body.GetActor()->getMass(), c.stored) << c.mass;
    }
}

TEST_F(RigidbodyTest, InertiaComesFromSolidShapesOnly)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& box = AddBox(gameObject, Vector3f(2.0f, 1.0f, 1.0f));
    // Moves the box up by 1 inside the body, which the centre of mass must follow.
    box.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    Rigidbody& body = AddBody(gameObject, 2.0f);
    EXPECT_NEAR(body.GetCenterOfMass().y, 1.0f, 1e-5f);
    // (1, 1, 1) is what a body without solid shapes gets, so the tensor has to differ here for the
    // check after the trigger switch to prove anything.
    EXPECT_NE(body.GetInertiaTensor(), Vector3f(1.0f, 1.0f, 1.0f));

    box.SetIsTrigger(true);
    EXPECT_EQ(body.GetInertiaTensor(), Vector3f(1.0f, 1.0f, 1.0f)) << "a trigger-only body";
    EXPECT_EQ(body.GetCenterOfMass(), Vector3f(0.0f, 0.0f, 0.0f));
    // Losing its solid shapes changes the tensor and centre but not the mass given to AddBody.
    EXPECT_FLOAT_EQ(body.GetActor()->getMass(), 2.0f);
}

TEST_F(RigidbodyTest, AnInertiaTensorWithAZeroComponentIsRefusedAndStopsTheAutomaticTensor)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& box = AddBox(gameObject);
    Rigidbody& body = AddBody(gameObject);
    const Vector3f before = body.GetInertiaTensor();
    LogCapture log;
    // One zero component is enough for the whole vector to be refused.
    body.SetInertiaTensor(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(log.CountMessage("Inertia tensor must be larger then zero in all coordinates."), 1u);
    EXPECT_EQ(body.GetInertiaTensor(), before);
    // The far larger box would change an automatic tensor, so an unchanged one shows that the
    // refused call has still switched the automatic mode off.
    box.SetSize(Vector3f(4.0f, 4.0f, 4.0f));
    EXPECT_EQ(body.GetInertiaTensor(), before) << "shape changes no longer recompute the tensor";
}

TEST_F(RigidbodyTest, VersionOneFreezeRotationBecomesTheRotationConstraints)
{
    for (const bool freeze : {true, false})
    {
        Rigidbody& read = Produce<Rigidbody>();
        read.Reset();
        // The old layout holds a single flag for all rotation axes; both of its values are read.
        ReadStoredLayout(MakeStoredLayout("Rigidbody", 1,
                                          [freeze](auto& transfer)
                                          {
                                              float mass = 3.0f;
                                              bool stored = freeze;
                                              transfer.Transfer("m_Mass", mass);
                                              transfer.Transfer("m_FreezeRotation", stored);
                                          }),
                         read);
        // 112 is 0x70, the three rotation bits 16, 32 and 64 together.
        EXPECT_EQ(read.GetConstraints(), freeze ? 112 : 0);
        EXPECT_FLOAT_EQ(read.GetMass(), 3.0f);
    }
}

TEST_F(RigidbodyTest, VelocitiesSurviveDeactivation)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 10.0f, 0.0f));
    AddBox(gameObject);
    Rigidbody& body = AddBody(gameObject);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.SetAngularVelocity(Vector3f(0.0f, 0.5f, 0.0f));
    // Deactivation takes the body out of the scene but keeps its actor, which goes on holding the
    // velocities.
    gameObject.Deactivate(0);
    EXPECT_FALSE(body.IsInScene());
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_EQ(body.GetVelocity(), Vector3f(1.0f, 2.0f, 3.0f));
    gameObject.Activate();
    EXPECT_TRUE(body.IsInScene());
    // Exact equality is possible because no step runs in between, so gravity has changed nothing.
    EXPECT_EQ(body.GetVelocity(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(body.GetAngularVelocity(), Vector3f(0.0f, 0.5f, 0.0f));
}

TEST_F(RigidbodyTest, MoveRotationNeedsAUnitQuaternion)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(gameObject);
    Rigidbody& body = AddBody(gameObject);
    body.SetUseGravity(false);
    struct Case
    {
        Quaternionf rotation;
        bool moves;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The accepted rotations have a y of 0, unlike the starting rotation set in the loop. The
    // magnitudes 1.005 and 1.02 lie on either side of the 0.01 tolerance.
    const Case cases[] = {
        {Quaternionf(0.0f, 0.0f, 0.0f, 1.005f), true},
        {Quaternionf(0.0f, 0.0f, 0.0f, 1.02f), false},
        {Quaternionf(nan, 0.0f, 0.0f, 1.0f), false},
        {Quaternionf(0.0f, 0.0f, 0.7071068f, 0.7071068f), true},
    };
    for (const Case& c : cases)
    {
        // Starts each case from a quarter turn about y, so y is about 0.707 unless the call
        // replaces the rotation.
        body.SetRotation(Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));
        LogCapture log;
        body.MoveRotation(c.rotation);
        EXPECT_EQ(log.CountMessage(kUnitRotation), c.moves ? 0u : 1u) << c.rotation.w;
        const Quaternionf now = body.GetRotation();
        // A refused rotation must leave the starting one in place, so y stays away from 0.
        EXPECT_EQ(now.y == 0.0f, c.moves) << c.rotation.w;
    }
}

TEST_F(RigidbodyTest, ForceModesConvertToKitForcesAndImpulses)
{
    struct Case
    {
        int32_t managed;
        uint32_t kit;
        float scale;
    };
    // The scale is the mass of 4 for modes 2 and 5, which ignore mass in their managed form, and 1
    // elsewhere. The values 9 and -1 are outside the range and act as a plain force.
    const Case cases[] = {{0, 0, 1.0f}, {1, 1, 1.0f}, {2, 1, 4.0f}, {3, 0, 1.0f},
                          {4, 0, 1.0f}, {5, 0, 4.0f}, {9, 0, 1.0f}, {-1, 0, 1.0f}};
    for (const Case& c : cases)
    {
        const KitForce force = ConvertForceMode(Vector3f(0.0f, 1.0f, 0.0f), c.managed, 4.0f);
        EXPECT_EQ(force.mode, c.kit) << c.managed;
        EXPECT_EQ(force.force, Vector3f(0.0f, c.scale, 0.0f)) << c.managed;
    }

    // A velocity change of (0, 1, 0) at mass 4 is an impulse (0, 4, 0): one unit of speed.
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(gameObject);
    Rigidbody& body = AddBody(gameObject, 4.0f);
    // Without gravity the speed after the step comes from the impulse alone.
    body.SetUseGravity(false);
    body.AddForce(Vector3f(0.0f, 1.0f, 0.0f), 2);
    Step(1);
    EXPECT_NEAR(body.GetVelocity().y, 1.0f, 1e-5f);

    // Nothing for a zero vector, a kinematic body or a body outside the scene.
    body.AddForce(Vector3f(0.0f, 0.0f, 0.0f), 2);
    body.SetIsKinematic(true);
    body.AddForce(Vector3f(0.0f, 5.0f, 0.0f), 1);
    body.SetIsKinematic(false);
    // Clears the speed left by the first part, so the last check starts from rest.
    body.SetVelocity(Vector3f(0.0f, 0.0f, 0.0f));
    gameObject.Deactivate(0);
    // An impulse of 5 that got through at mass 4 would show up as a speed of 1.25 after the step.
    body.AddForce(Vector3f(0.0f, 5.0f, 0.0f), 1);
    gameObject.Activate();
    Step(1);
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, ABodyFrozenOnYReturnsToItsTransformHeight)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 2.0f, 0.0f));
    AddBox(gameObject);
    Rigidbody& body = AddBody(gameObject);
    // 4 is the y bit, 2 << 1.
    body.SetConstraints(4);
    body.SetVelocity(Vector3f(1.0f, 3.0f, 0.0f));
    EXPECT_EQ(body.GetVelocity(), Vector3f(1.0f, 0.0f, 0.0f)) << "the frozen axis is zeroed";
    // Gravity is still on, so without the constraint the body would have dropped below 2 by now.
    Step(10);
    EXPECT_NEAR(TransformOf(gameObject).GetPosition().y, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(body.GetVelocity().y, 0.0f);
    // Ten steps of 0.02 s at speed 1 cover about 0.2, well above the limit.
    EXPECT_GT(TransformOf(gameObject).GetPosition().x, 0.1f) << "free axes still move";
}

TEST_F(RigidbodyTest, KinematicBodiesMoveToTheirTargetInTheNextStep)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(gameObject);
    Rigidbody& body = AddBody(gameObject);
    body.SetIsKinematic(true);
    Step(1);
    body.MovePosition(Vector3f(0.0f, 0.0f, 1.0f));
    // A target set by the caller does not count as one taken from the transform.
    EXPECT_FALSE(body.IsKinematicTargetPending());
    EXPECT_NEAR(TransformOf(gameObject).GetPosition().z, 0.0f, 1e-6f) << "only the target is set";
    Step(1);
    EXPECT_NEAR(TransformOf(gameObject).GetPosition().z, 1.0f, 1e-5f);

    // A transform pose within 1e-5 of the target does not replace it.
    EXPECT_TRUE(Rigidbody::PoseEqualsTransform(PhysicsPose{Vector3f(0.0f, 0.0f, 1.000001f), Quaternionf::identity},
                                               PhysicsPose{Vector3f(0.0f, 0.0f, 1.0f), Quaternionf::identity}));
    // The negated identity is the same rotation, so the poses are equal.
    EXPECT_TRUE(Rigidbody::PoseEqualsTransform(PhysicsPose{Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity},
                                               PhysicsPose{Vector3f(0.0f, 0.0f, 0.0f), -Quaternionf::identity}));
    // An offset of 1e-4 squares to 1e-8, above the tolerance of about 1e-10.
    EXPECT_FALSE(Rigidbody::PoseEqualsTransform(PhysicsPose{Vector3f(0.0f, 0.0f, 1.0001f), Quaternionf::identity},
                                                PhysicsPose{Vector3f(0.0f, 0.0f, 1.0f), Quaternionf::identity}));
}

TEST_F(RigidbodyTest, SolverIterationsAreClamped)
{
    GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = AddBody(gameObject);
    struct Case
    {
        int32_t given;
        uint32_t kit;
    };
    // The range is 1 to 255: 0 and -4 are raised to 1, 300 is lowered to 255 and 10 passes
    // unchanged.
    for (const Case c : {Case{0, 1}, Case{300, 255}, Case{-4, 1}, Case{10, 10}})
    {
        body.SetSolverIterations(c.given);
        EXPECT_EQ(body.GetActor()->getPositionIterationCount(), c.kit) << c.given;
    }
}
// The animator's record reaches the body through its message. The time manager's frame clock runs
// at 0.02 s a frame just after a reset, so a delta of d over the frame is a velocity of 50 d.
TEST_F(RigidbodyTest, RootMotionMovesKinematicBodiesAndSteersDynamicOnesOnce)
{
    TimeManager& time = Produce<TimeManager>();
    time.Reset();
    time.OnCreatedOrLoaded(0);
    time.ResetTime(true);
    // The body finds its frame time through this context entry; without it the animated velocity
    // would be zero.
    SetManagerPtrInContext(kTimeManager, &time);
    const Quaternionf quarterTurn(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    struct Case
    {
        const char* name;
        bool kinematic;
        bool gravity;
        float weight;
        bool consumed;
        // Kinematic: the position at once; dynamic: the velocity after one step of 0.02 s.
        Vector3f expected;
    };
    // The dynamic delta of (0.1, 0.02, 0) becomes a velocity of (5, 1, 0). Bodies start without
    // rotation, so their own frame matches the world's and the expected values can be read
    // directly.
    const Case cases[] = {
        {"kinematic", true, true, 0.0f, false, {1.0f, 1.0f, 2.0f}},
        {"kinematic, consumed", true, true, 0.0f, true, {0.0f, 1.0f, 0.0f}},
        // Vertical: half of -3 and half of the animation's 1; half of gravity is cancelled.
        {"dynamic, half weight", false, true, 0.5f, false, {5.0f, -1.0f - 0.5f * 9.81f * 0.02f, 0.0f}},
        {"dynamic, full weight", false, true, 1.0f, false, {5.0f, -3.0f - 9.81f * 0.02f, 0.0f}},
        {"dynamic, no gravity", false, false, 0.5f, false, {5.0f, -1.0f, 0.0f}},
        {"dynamic, consumed", false, false, 0.5f, true, {0.0f, -3.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = MakeObject("Body", Vector3f(0.0f, 1.0f, 0.0f));
        Rigidbody& body = AddBody(gameObject);
        body.SetIsKinematic(c.kinematic);
        body.SetUseGravity(c.gravity);
        // Gives the dynamic cases a fall of 3, which the gravity weight then keeps in full or in
        // part.
        if (!c.kinematic)
            body.SetVelocity(Vector3f(0.0f, -3.0f, 0.0f));
        RootMotionData motion;
        motion.deltaPosition = c.kinematic ? Vector3f(1.0f, 0.0f, 2.0f) : Vector3f(0.1f, 0.02f, 0.0f);
        motion.targetRotation = quarterTurn;
        motion.gravityWeight = c.weight;
        motion.consumed = c.consumed;
        MessageData data;
        data.type = &BuiltinType::RootMotionData;
        // The message carries the record's address, so the consumed flag set by the body is
        // visible here afterwards.
        data.data = reinterpret_cast<intptr_t>(&motion);
        GameObject::SendMessageAny(gameObject, kOnAnimatorMoveBuiltin, data);
        EXPECT_TRUE(motion.consumed);
        const bool moved = !c.consumed;
        // A record that was already consumed must leave the rotation alone as well.
        EXPECT_EQ(CompareApproximately(body.GetRotation(), quarterTurn, 1e-5f), moved);
        if (c.kinematic)
        {
            const Vector3f position = body.GetPosition();
            EXPECT_NEAR(position.x, c.expected.x, 1e-5f);
            EXPECT_NEAR(position.y, c.expected.y, 1e-5f);
            EXPECT_NEAR(position.z, c.expected.z, 1e-5f);
            // Kinematic bodies have moved without a step, so there is no velocity to look at.
            continue;
        }
        // One step adds gravity where it is on: 9.81 * 0.02 is about 0.196, so full weight ends
        // near -3.196.
        Step(1);
        const Vector3f velocity = body.GetVelocity();
        EXPECT_NEAR(velocity.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(velocity.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(velocity.z, c.expected.z, 1e-3f);
    }
    // Takes the manager out of the context again, so later tests do not run on this test's clock.
    SetManagerPtrInContext(kTimeManager, nullptr);
}
} // namespace
