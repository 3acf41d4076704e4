#include "Platform/PhysX/PxRigidBodyExt.h"

#include "Platform/PhysX/PxTestSupport.h"

#include <gtest/gtest.h>

namespace physx::test
{
namespace
{
using PxRigidBodyExtTest = KitTest;

TEST_F(PxRigidBodyExtTest, CompoundMassPropertiesComeFromTheBoxesAtUniformDensity)
{
    PxRigidDynamic* body = physics->createRigidDynamic(PxTransform{PxVec3{0.0f, 3.0f, 0.0f}, PxQuat{}});
    // Unit cubes centred at x = 0 and x = 2; a trigger box adds nothing.
    body->createShape(PxBoxGeometry{PxVec3{0.5f, 0.5f, 0.5f}}, *material);
    PxShape* second = body->createShape(PxBoxGeometry{PxVec3{0.5f, 0.5f, 0.5f}}, *material);
    second->setLocalPose(PxTransform{PxVec3{2.0f, 0.0f, 0.0f}, PxQuat{}});
    PxShape* trigger = body->createShape(PxBoxGeometry{PxVec3{5.0f, 5.0f, 5.0f}}, *material,
                                         PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE);
    trigger->setLocalPose(PxTransform{PxVec3{-4.0f, 0.0f, 0.0f}, PxQuat{}});
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*body, 2.0f));
    EXPECT_EQ(body->getMass(), 2.0f);
    const PxTransform massPose = body->getCMassLocalPose();
    EXPECT_NEAR(massPose.p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(massPose.p.y, 0.0f, 1e-5f);
    // Each cube: 1/6 about its own centre; 1 further from the mass centre on y and z.
    const PxVec3 inertia = body->getMassSpaceInertiaTensor();
    float sorted[3] = {inertia.x, inertia.y, inertia.z};
    std::sort(std::begin(sorted), std::end(sorted));
    EXPECT_NEAR(sorted[0], 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(sorted[1], 7.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(sorted[2], 7.0f / 3.0f, 1e-4f);
    // The actor keeps its pose; the library's body sits at the mass centre.
    EXPECT_NEAR(body->getGlobalPose().p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(body->getGlobalPose().p.y, 3.0f, 1e-5f);

    ASSERT_TRUE(PxRigidBodyExt::updateMassAndInertia(*body, 3.0f));
    EXPECT_NEAR(body->getMass(), 6.0f, 1e-5f);
}

TEST_F(PxRigidBodyExtTest, ABodyWithoutSimulationBoxesGetsUnitInertiaAtItsOrigin)
{
    PxRigidDynamic* body = physics->createRigidDynamic(PxTransform{});
    body->createShape(PxBoxGeometry{PxVec3{1.0f, 1.0f, 1.0f}}, *material,
                      PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE);
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*body, 5.0f));
    EXPECT_EQ(body->getMassSpaceInertiaTensor().x, 1.0f);
    EXPECT_EQ(body->getMassSpaceInertiaTensor().y, 1.0f);
    EXPECT_EQ(body->getMassSpaceInertiaTensor().z, 1.0f);
    EXPECT_EQ(body->getCMassLocalPose().p.x, 0.0f);
}

TEST_F(PxRigidBodyExtTest, ForcesAtAPointAndForceModes)
{
    scene->setGravity(PxVec3{});
    PxRigidDynamic* body = addBox(PxVec3{}, 4.0f);
    // A velocity change of (0, 1, 0) at mass 4 is an impulse of (0, 4, 0).
    body->addForce(PxVec3{0.0f, 1.0f, 0.0f}, PxForceMode::eVELOCITY_CHANGE);
    EXPECT_FLOAT_EQ(body->getLinearVelocity().y, 1.0f);
    body->addForce(PxVec3{0.0f, -4.0f, 0.0f}, PxForceMode::eIMPULSE);
    EXPECT_FLOAT_EQ(body->getLinearVelocity().y, 0.0f);
    // An upward push at +x turns the box about +z.
    PxRigidBodyExt::addForceAtPos(*body, PxVec3{0.0f, 1.0f, 0.0f}, PxVec3{0.5f, 0.0f, 0.0f}, PxForceMode::eIMPULSE);
    EXPECT_GT(body->getAngularVelocity().z, 0.0f);
    EXPECT_FLOAT_EQ(body->getLinearVelocity().y, 0.25f);
}
} // namespace
} // namespace physx::test
