/*
 * Drives the physics manager by hand with fixed steps of 0.02 seconds and compares transforms with
 * values worked out from the motion equations or with the kit's own pose. The cases cover the step
 * and its refusals, queued warnings, write-back order in nested bodies, and both interpolation
 * modes. Scenes are built through the fixture's helpers, and the log is captured where the warning
 * itself is the result. Interpolation cases step first, because the captured pose and the step
 * timing come from Simulate.
 */
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr const char* kNegativeTime =
    "Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not "
    "run.";

class PhysicsSimulationTest : public PhysicsTest
{
  protected:
    // A static ground box (20, 1, 20) at y = -0.5 and a unit box with a body at y = 5.
    Rigidbody& MakeFallingBox()
    {
        GameObject& ground = MakeObject("Ground", Vector3f(0.0f, -0.5f, 0.0f));
        AddBox(ground, Vector3f(20.0f, 1.0f, 20.0f));
        GameObject& box = MakeObject("Box", Vector3f(0.0f, 5.0f, 0.0f));
        AddBox(box);
        return AddBody(box, 1.0f);
    }
    // A box at y = 5 with a body that slides along +x at 10 without gravity.
    GameObject& MakeSlidingParent()
    {
        GameObject& parent = MakeObject("Parent", Vector3f(0.0f, 5.0f, 0.0f));
        AddBox(parent);
        // The body keeps the default mass, and with gravity off its x after n steps is simply 10 *
        // 0.02 * n.
        Rigidbody& body = AddBody(parent);
        body.SetUseGravity(false);
        body.SetVelocity(Vector3f(10.0f, 0.0f, 0.0f));
        return parent;
    }
};

TEST_F(PhysicsSimulationTest, AFallingBoxFollowsSemiImplicitStepsAndComesToRestOnTheGround)
{
    Rigidbody& body = MakeFallingBox();
    Transform& transform = TransformOf(body.GetGameObject());
    Step(25);
    // Velocity is updated before position, so step k moves the box by g * dt * dt * k and n steps
    // sum to n(n + 1) / 2 of these. For 25 steps that is 9.81 * 0.0004 * 325 = 1.2753, which
    // leaves y at about 3.7247.
    EXPECT_NEAR(transform.GetPosition().y, 5.0f - 9.81f * 0.02f * 0.02f * 25.0f * 26.0f / 2.0f, 0.001f);
    Step(125);
    const Vector3f position = transform.GetPosition();
    // The ground's top face is at -0.5 + 0.5 = 0, so the centre of a unit box rests at 0.5. The
    // fall takes about one second and the 150 steps cover three, which leaves time to settle and
    // fall asleep.
    EXPECT_NEAR(position.y, 0.5f, 0.01f);
    // The contact solver leaves sub-millimetre sideways drift.
    EXPECT_NEAR(position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(position.z, 0.0f, 1e-3f);
    EXPECT_TRUE(CompareApproximately(transform.GetRotation(), Quaternionf::identity, 1e-4f));
    EXPECT_TRUE(body.IsSleeping());
}

TEST_F(PhysicsSimulationTest, AStepThatIsNotPositiveWarnsAndLeavesTheSceneAlone)
{
    Rigidbody& body = MakeFallingBox();
    // NaN is included because it is neither above nor below zero and a plain check for step <= 0
    // would let it through.
    for (const float step : {0.0f, -0.02f, std::nanf("")})
    {
        LogCapture log;
        Manager().Simulate(step);
        EXPECT_EQ(log.CountMessage(kNegativeTime), 1u) << step;
    }
    EXPECT_FLOAT_EQ(TransformOf(body.GetGameObject()).GetPosition().y, 5.0f);
}
TEST_F(PhysicsSimulationTest, ASceneOfStaticCollidersIsNotSteppedButItsQueuedWarningsAreLoggedOnceEach)
{
    const char* names[] = {"Left", "Left", "Right"};
    // The negative x size queues a warning for each box. The two boxes named Left have the same
    // scene path and so the same final text.
    for (const char* name : names)
        AddBox(MakeObject(name, Vector3f(0.0f, 0.0f, 0.0f))).SetSize(Vector3f(-1.0f, 1.0f, 1.0f));
    LogCapture log;
    Step(2);
    // The step length is stored after the check for dynamic actors, so a value of zero shows that
    // the manager returned before simulating.
    EXPECT_EQ(Manager().GetStepLength(), 0.0f) << "never stepped";
    size_t negativeSize = 0;
    // The message is matched as a prefix because the collider's path is appended to it. Counting
    // over two steps also shows that the second one repeats nothing.
    for (const CapturedLogEntry& entry : log.GetEntries())
        negativeSize += entry.message.find("BoxColliders does not support negative scale or size.") == 0 ? 1 : 0;
    EXPECT_EQ(negativeSize, 2u) << "two distinct texts";
}

TEST_F(PhysicsSimulationTest, AutomaticSimulationOffLeavesTheFixedUpdateIdle)
{
    Rigidbody& body = MakeFallingBox();
    Manager().SetAutoSimulation(false);
    // AutoSimulate is called directly here, since the fixture's Step goes through Simulate and
    // does not depend on the setting.
    Manager().AutoSimulate(0.02f);
    EXPECT_FLOAT_EQ(TransformOf(body.GetGameObject()).GetPosition().y, 5.0f);
    Manager().SetAutoSimulation(true);
    Manager().AutoSimulate(0.02f);
    EXPECT_LT(TransformOf(body.GetGameObject()).GetPosition().y, 5.0f);
}

TEST_F(PhysicsSimulationTest, AChildBodyIsWrittenAfterItsParent)
{
    GameObject& parent = MakeSlidingParent();
    // The position is in world space even under a parent, so the child starts 3 above the parent
    // and the boxes do not touch.
    GameObject& child = MakeObject("Child", Vector3f(0.0f, 8.0f, 0.0f), &TransformOf(parent));
    AddBox(child);
    Rigidbody& childBody = AddBody(child);
    Step(3);
    const Vector3f kit = childBody.GetPoseFromKit().position;
    const Vector3f shown = TransformOf(child).GetPosition();
    // Written in the wrong order, the child would be shifted by the parent's last move of 10 *
    // 0.02 = 0.2 and would no longer match its kit pose.
    EXPECT_NEAR(shown.x, kit.x, 1e-5f);
    EXPECT_NEAR(shown.y, kit.y, 1e-5f);
    // Three steps of 0.02 at speed 10 give 0.6.
    EXPECT_NEAR(TransformOf(parent).GetPosition().x, 0.6f, 1e-4f);
    EXPECT_NEAR(shown.x, 0.0f, 1e-4f) << "the parent's motion does not carry the child";
}

TEST_F(PhysicsSimulationTest, AReparentedBodyIsRefiledUnderItsNewDepth)
{
    GameObject& parent = MakeSlidingParent();
    // Made after the parent as a root, so it leads the root list until it is re-filed.
    GameObject& child = MakeObject("Child", Vector3f(0.0f, 8.0f, 0.0f));
    AddBox(child);
    Rigidbody& childBody = AddBody(child);
    childBody.SetUseGravity(false);
    // Re-parenting after the body exists is the point here: the body was filed as a root and has
    // to move to the list for depth 1.
    ASSERT_TRUE(TransformOf(child).SetParent(&TransformOf(parent)));
    Step(3);
    EXPECT_NEAR(TransformOf(child).GetPosition().x, childBody.GetPoseFromKit().position.x, 1e-5f)
        << "written after the parent";

    Transform* chain = nullptr;
    // The loop makes levels at depths 0 to 62, so a child attached to the last one lands at depth
    // 63.
    for (int32_t depth = 0; depth < 63; ++depth)
    {
        GameObject& level = MakeObject("Level", Vector3f(0.0f, 0.0f, 0.0f), chain);
        chain = &TransformOf(level);
    }
    LogCapture log;
    ASSERT_TRUE(TransformOf(child).SetParent(chain));
    // The warning is expected without a step in between, which shows that the body is filed again
    // during SetParent itself.
    EXPECT_EQ(log.CountMessage("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look "
                               "strange"),
              1u)
        << "moved to depth 63";
}

TEST_F(PhysicsSimulationTest, BodiesDeeperThanTheOrderingListsAreFiledInTheLastOne)
{
    Transform* parent = nullptr;
    GameObject* deepest = nullptr;
    // The bound is inclusive, so 64 objects are made and the deepest is at depth 63.
    for (int32_t depth = 0; depth <= 63; ++depth)
    {
        deepest = &MakeObject("Level", Vector3f(0.0f, 0.0f, 0.0f), parent);
        parent = &TransformOf(*deepest);
    }
    LogCapture log;
    Rigidbody& body = AddBody(*deepest);
    EXPECT_GE(log.CountMessage("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look "
                               "strange"),
              1u);
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(0.0f, 1.0f, 0.0f));
    Step(1);
    // One step of 0.02 at speed 1 moves it by 0.02. A body left out of the lists would stay at 0.
    EXPECT_NEAR(TransformOf(*deepest).GetPosition().y, 0.02f, 1e-5f) << "still written back";
}

TEST_F(PhysicsSimulationTest, InterpolationShowsTheCapturedPoseAtZeroAndTheKitPoseAtOne)
{
    Rigidbody& body = MakeFallingBox();
    body.SetInterpolation(1);
    Step(1);
    Transform& transform = TransformOf(body.GetGameObject());
    // One step lowers the box by 9.81 * 0.0004 = 0.003924, so the kit pose is about 4.996 while
    // the captured one is 5, and the midpoint is about 4.998.
    const float kitY = body.GetPoseFromKit().position.y;
    Manager().ApplyInterpolation(Manager().GetStepStartTime());
    EXPECT_FLOAT_EQ(transform.GetPosition().y, 5.0f);
    Manager().ApplyInterpolation(Manager().GetStepStartTime() + 0.5 * Manager().GetStepLength());
    EXPECT_NEAR(transform.GetPosition().y, 0.5f * (5.0f + kitY), 1e-5f);
    Manager().ApplyInterpolation(Manager().GetStepStartTime() + Manager().GetStepLength());
    EXPECT_FLOAT_EQ(transform.GetPosition().y, kitY);

    // A teleport between steps stops interpolation until the next capture.
    body.SetPosition(Vector3f(0.0f, 7.0f, 0.0f));
    // The transform is set as well because ApplyInterpolation leaves the transform of a reset
    // record alone. Had the record still been in use, fraction 0 would show the captured height of
    // 5 and not 7.
    transform.SetPosition(Vector3f(0.0f, 7.0f, 0.0f));
    Manager().ApplyInterpolation(Manager().GetStepStartTime());
    EXPECT_FLOAT_EQ(transform.GetPosition().y, 7.0f);
}

TEST_F(PhysicsSimulationTest, PosesOfManyInterpolatingBodiesAreCapturedInJobRanges)
{
    std::vector<Rigidbody*> bodies;
    // 600 is above twice the smallest capture range, so with at least one worker the capture is
    // split into two jobs of 300. Spacing the unit boxes 2 apart keeps them from touching.
    for (int i = 0; i < 600; ++i)
    {
        GameObject& gameObject = MakeObject("Body", Vector3f(2.0f * static_cast<float>(i), 10.0f, 0.0f));
        AddBox(gameObject);
        Rigidbody& body = AddBody(gameObject);
        body.SetInterpolation(1);
        bodies.push_back(&body);
    }
    Step(2);
    Manager().ApplyInterpolation(Manager().GetStepStartTime());
    // The capture happens at the start of the second step, so it holds the height after one step:
    // 10 - 0.003924.
    const float captured = 10.0f - 9.81f * 0.02f * 0.02f;
    for (size_t i = 0; i < bodies.size(); ++i)
        ASSERT_NEAR(TransformOf(bodies[i]->GetGameObject()).GetPosition().y, captured, 1e-5f) << i;
}

TEST_F(PhysicsSimulationTest, ExtrapolationMovesAlongTheVelocityAndKeepsTheRotationWithoutSpin)
{
    Rigidbody& body = MakeFallingBox();
    body.SetInterpolation(2);
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(2.0f, 0.0f, 0.0f));
    Step(1);
    const PhysicsPose kit = body.GetPoseFromKit();
    Manager().ApplyInterpolation(Manager().GetStepStartTime() + 0.01);
    Transform& transform = TransformOf(body.GetGameObject());
    // Speed 2 for 0.01 seconds adds 0.02 on top of the kit position. An interpolating body would
    // be behind the kit pose at this time, not ahead of it.
    EXPECT_NEAR(transform.GetPosition().x, kit.position.x + 0.02f, 1e-5f);
    EXPECT_TRUE(CompareApproximately(transform.GetRotation(), kit.rotation, 1e-6f));
}
} // namespace
