#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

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
};

TEST_F(PhysicsSimulationTest, AFallingBoxFollowsSemiImplicitStepsAndComesToRestOnTheGround)
{
    Rigidbody& body = MakeFallingBox();
    Transform& transform = TransformOf(body.GetGameObject());
    Step(25);
    EXPECT_NEAR(transform.GetPosition().y, 5.0f - 9.81f * 0.02f * 0.02f * 25.0f * 26.0f / 2.0f, 0.001f);
    Step(125);
    const Vector3f position = transform.GetPosition();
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
    for (const float step : {0.0f, -0.02f, std::nanf("")})
    {
        LogCapture log;
        Manager().Simulate(step);
        EXPECT_EQ(log.CountMessage(kNegativeTime), 1u) << step;
    }
    EXPECT_FLOAT_EQ(TransformOf(body.GetGameObject()).GetPosition().y, 5.0f);
}
} // namespace
