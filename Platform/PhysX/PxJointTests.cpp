/*
 * Runs fixed joints in a stepped scene and judges them by where the box ends up. A hanging box
 * shows whether a joint carries its weight, breaks at its limit and is reported once; a box pinned
 * to the world shows that leaving the scene undoes the hold. The last test passes bad arguments
 * and expects a single error code for each. Joints are released before the actors they connect.
 */
#include "Platform/PhysX/PxJoint.h"

#include "Platform/PhysX/PxSimulationEventCallback.h"
#include "Platform/PhysX/PxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace physx::test
{
namespace
{
class BreakRecorder : public PxSimulationEventCallback
{
  public:
    void onContact(const PxContactPairHeader&, const PxContactPair*, uint32_t) override {}
    void onTrigger(PxTriggerPair*, uint32_t) override {}
    void onWake(PxRigidActor**, uint32_t) override {}
    void onSleep(PxRigidActor**, uint32_t) override {}
    void onConstraintBreak(PxConstraintInfo* constraints, uint32_t count) override
    {
        // Copies the entries so that the test can examine them after stepping.
        broken.insert(broken.end(), constraints, constraints + count);
    }
    std::vector<PxConstraintInfo> broken;
};

using PxJointTest = KitTest;

// A unit box of mass 1 hung at y = 5 from a static anchor by a fixed joint, without gravity's
// pull on anything else: the joint carries 9.81 N.
TEST_F(PxJointTest, AFixedJointHoldsUntilTheBreakForceAndIsReportedOnceWithItsReference)
{
    struct Case
    {
        float breakForce;
        bool breaks;
    };
    // The load is 9.81 N, so a limit of 20 holds and a limit of 5 gives way. Infinity is also what
    // a new joint starts with.
    for (const Case& c : {Case{std::numeric_limits<float>::infinity(), false}, Case{20.0f, false}, Case{5.0f, true}})
    {
        BreakRecorder events;
        scene->setSimulationEventCallback(&events);
        PxRigidStatic* anchor = physics->createRigidStatic(PxTransform{PxVec3{0.0f, 6.0f, 0.0f}, PxQuat{}});
        anchor->createShape(PxBoxGeometry{PxVec3{0.1f, 0.1f, 0.1f}}, *material);
        scene->addActor(*anchor);
        PxRigidDynamic* box = addBox(PxVec3{0.0f, 5.0f, 0.0f});
        // The box's frame sits 1 above its centre, at y = 5 + 1 = 6, which is the anchor's origin.
        // The two frames coincide from the start, so the joint has no error to correct.
        PxFixedJoint* joint =
            PxFixedJointCreate(*physics, box, PxTransform{PxVec3{0.0f, 1.0f, 0.0f}, PxQuat{}}, anchor, PxTransform());
        ASSERT_NE(joint, nullptr);
        int reference = 0;
        joint->userData = &reference;
        joint->setBreakForce(c.breakForce, c.breakForce);
        step(25);
        EXPECT_EQ((joint->getConstraintFlags() & PxConstraintFlag::eBROKEN) != 0, c.breaks) << c.breakForce;
        if (c.breaks)
        {
            ASSERT_EQ(events.broken.size(), 1u) << "once";
            EXPECT_EQ(events.broken[0].constraint, joint);
            EXPECT_EQ(events.broken[0].externalReference, &reference);
            EXPECT_LT(box->getGlobalPose().p.y, 4.0f) << "falls once broken";
        }
        else
        {
            EXPECT_TRUE(events.broken.empty());
            EXPECT_NEAR(box->getGlobalPose().p.y, 5.0f, 0.01f);
            PxVec3 force;
            PxVec3 torque;
            joint->getForce(force, torque);
            // The size alone is compared, so the test does not depend on the sign convention of
            // the force.
            EXPECT_NEAR(std::fabs(force.y), 9.81f, 0.1f) << "carries the box's weight";
        }
        joint->release();
        box->release();
        anchor->release();
        // The recorder dies with this iteration, so the scene must drop its pointer before that.
        scene->setSimulationEventCallback(nullptr);
    }
}

TEST_F(PxJointTest, AJointToTheWorldHoldsAndAnActorLeavingTheSceneTakesItsJointOut)
{
    PxRigidDynamic* box = addBox(PxVec3{2.0f, 5.0f, 0.0f});
    // Without actor 1 the second frame is a world pose. It equals the box's own position, so the
    // box should stay where it is.
    PxFixedJoint* joint =
        PxFixedJointCreate(*physics, box, PxTransform(), nullptr, PxTransform{PxVec3{2.0f, 5.0f, 0.0f}, PxQuat{}});
    ASSERT_NE(joint, nullptr);
    step(25);
    EXPECT_NEAR(box->getGlobalPose().p.y, 5.0f, 0.01f);
    // Removing the box takes the joint out of the scene, and adding the box again does not bring
    // the joint back.
    scene->removeActor(*box);
    scene->addActor(*box);
    // A sleeping box would hang in the air and look as if it were still held.
    box->wakeUp();
    step(25);
    EXPECT_LT(box->getGlobalPose().p.y, 4.0f) << "no longer held";
    joint->release();
    box->release();
}

TEST_F(PxJointTest, BadJointsAndBreakForcesAreReportedWithCodeFour)
{
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 5.0f, 0.0f});
    PxRigidDynamic* outside = physics->createRigidDynamic(PxTransform());
    const PxTransform nanFrame{PxVec3{std::nanf(""), 0.0f, 0.0f}, PxQuat{}};
    struct Case
    {
        PxRigidActor* actor0;
        PxTransform frame0;
        PxRigidActor* actor1;
    };
    // In order: no actor 0, a NaN in the frame, one actor on both sides, and an actor that was not
    // added to the scene.
    for (const Case& c : {Case{nullptr, PxTransform(), box}, Case{box, nanFrame, nullptr},
                          Case{box, PxTransform(), box}, Case{box, PxTransform(), outside}})
    {
        errors.codes.clear();
        EXPECT_EQ(PxFixedJointCreate(*physics, c.actor0, c.frame0, c.actor1, PxTransform()), nullptr);
        EXPECT_EQ(errors.codes, std::vector<PxErrorCode::Enum>{PxErrorCode::eINVALID_PARAMETER});
    }
    PxFixedJoint* joint = PxFixedJointCreate(*physics, box, PxTransform(), nullptr, PxTransform());
    ASSERT_NE(joint, nullptr);
    for (const float bad : {-1.0f, std::nanf("")})
    {
        errors.codes.clear();
        joint->setBreakForce(bad, 1.0f);
        EXPECT_EQ(errors.codes, std::vector<PxErrorCode::Enum>{PxErrorCode::eINVALID_PARAMETER}) << bad;
    }
    float force = 0.0f;
    float torque = 0.0f;
    joint->getBreakForce(force, torque);
    // Each refused call also carried a valid torque of 1. Infinity in both shows that one bad
    // value leaves both limits alone.
    EXPECT_TRUE(std::isinf(force) && std::isinf(torque));
    joint->release();
    outside->release();
}
} // namespace
} // namespace physx::test
