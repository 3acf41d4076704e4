/*
 * Exercises the foundation through its public calls: the allocation hook, creation and release,
 * the error mask, the rejection of bad arguments and the material limit. The tests built on the
 * KitTest fixture share its allocator, error recorder, foundation, physics, scene and material.
 * The creation test builds everything itself, because only one foundation may live at a time and
 * it has to watch the first creation succeed.
 */
#include "Platform/PhysX/PxFoundation.h"

#include "Platform/PhysX/PxRigidBodyExt.h"
#include "Platform/PhysX/PxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace physx::test
{
namespace
{
using PxFoundationTest = KitTest;

TEST_F(PxFoundationTest, LibraryAllocationsGoThroughTheHookAlignedAndAreAllReturned)
{
    // Counted from here, so that allocations made while the fixture was set up cannot satisfy the
    // check after the steps.
    const int before = allocator.allocations;
    addGround();
    addBox(PxVec3{0.0f, 2.0f, 0.0f});
    step(10);
    EXPECT_GT(allocator.allocations, before);
    // Blocks handed to the library honour its alignment, at least 16 bytes.
    for (size_t alignment : {size_t(16), size_t(64)})
    {
        // 24 is a multiple of neither alignment, so an aligned result cannot come from the size
        // alone.
        void* block = foundation->allocate(24, alignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
        foundation->deallocate(block);
    }
    // TearDown checks that nothing is left.
}

TEST(PxFoundationCreation, OneAtATimeAndOnlyForTheKitsVersion)
{
    CountingAllocator allocator;
    RecordingErrorCallback errors;
    // The wrong version is tried while no foundation lives, so only the version can be the cause
    // of the null.
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION + 1, allocator, errors), nullptr);
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    ASSERT_NE(foundation, nullptr);
    // Here the version is right and the null comes from the foundation that already lives.
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors), nullptr);
    PxPhysics* physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
    ASSERT_NE(physics, nullptr);
    // Physics follows the same rule: a second one is refused while the first is alive.
    EXPECT_EQ(PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale()), nullptr);
    EXPECT_EQ(physics->getTolerancesScale().length, 1.0f);
    EXPECT_EQ(physics->getTolerancesScale().mass, 1000.0f);
    EXPECT_EQ(physics->getTolerancesScale().speed, 10.0f);
    PxCooking* cooking =
        PxCreateCooking(PX_PHYSICS_VERSION, *foundation, PxCookingParams(physics->getTolerancesScale()));
    ASSERT_NE(cooking, nullptr);
    EXPECT_EQ(cooking->getParams().scale.speed, 10.0f);
    EXPECT_TRUE(PxInitExtensions(*physics));
    PxVisualDebuggerConnectionManager* debuggerConnections = physics->getPvdConnectionManager();
    ASSERT_NE(debuggerConnections, nullptr);
    // Both forms of createConnection, by host and by file, are expected to give null, and the
    // manager then has no current connection.
    EXPECT_EQ(PxVisualDebuggerExt::createConnection(debuggerConnections, "127.0.0.1", 5425, 100, 7), nullptr);
    EXPECT_EQ(PxVisualDebuggerExt::createConnection(debuggerConnections, "/tmp/capture", 7), nullptr);
    EXPECT_EQ(debuggerConnections->getCurrentConnection(), nullptr);
    PxCloseExtensions();
    // Users of the foundation go first and the foundation last; releasing it clears the global and
    // unhooks Bullet. The live count is read only after that, so it covers the whole lifetime.
    cooking->release();
    physics->release();
    foundation->release();
    EXPECT_EQ(allocator.live, 0);
}

TEST_F(PxFoundationTest, TheMaskDropsCodesOutsideIt)
{
    // Clears one bit: eDEBUG_WARNING is 2, so the mask becomes 0xfffffffd, while
    // eINVALID_OPERATION, which is 8, still passes.
    foundation->setErrorLevel(PxErrorCode::eMASK_ALL & ~PxErrorCode::eDEBUG_WARNING);
    PxReportError(PxErrorCode::eDEBUG_WARNING, __FILE__, __LINE__, "dropped");
    PxReportError(PxErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "kept");
    ASSERT_EQ(errors.codes.size(), 1u);
    EXPECT_EQ(errors.codes[0], PxErrorCode::eINVALID_OPERATION);
    EXPECT_EQ(errors.messages[0], "kept");
}

TEST_F(PxFoundationTest, BadValuesAreReportedWithCodeFourAndIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Mass 2 is what the mass cases expect to survive. The inertia case expects 2 / 6, which is 2
    // / 12 * (1 + 1) for a cube with sides of 1.
    PxRigidDynamic* body = addBox(PxVec3{1.0f, 2.0f, 3.0f}, 2.0f);
    PxShape* shape = body->getShape(0);
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::function<bool()> unchanged;
    };
    // Each case pairs a bad call with a check that the old value is still there. The lambdas
    // capture by reference, so they act on the body, shape, material and scene that live through
    // the loop.
    const Case cases[] = {
        {"NaN pose",
         [&] {
             body->setGlobalPose(PxTransform{PxVec3{nan, 0, 0}, PxQuat{}});
         },
         [&] { return body->getGlobalPose().p.x == 1.0f; }},
        {"NaN rotation",
         [&] {
             body->setGlobalPose(PxTransform{PxVec3{}, PxQuat{nan, 0, 0, 1}});
         },
         [&] { return body->getGlobalPose().p.y == 2.0f; }},
        {"NaN mass", [&] { body->setMass(nan); }, [&] { return body->getMass() == 2.0f; }},
        {"negative mass", [&] { body->setMass(-1.0f); }, [&] { return body->getMass() == 2.0f; }},
        {"NaN size",
         [&] {
             shape->setGeometry(PxBoxGeometry{PxVec3{nan, 1, 1}});
         },
         [&] { return shape->getBoxGeometry().halfExtents.x == 0.5f; }},
        {"zero size",
         [&] {
             shape->setGeometry(PxBoxGeometry{PxVec3{0, 1, 1}});
         },
         [&] { return shape->getBoxGeometry().halfExtents.x == 0.5f; }},
        {"negative friction", [&] { material->setDynamicFriction(-0.1f); },
         [&] { return material->getDynamicFriction() == 0.6f; }},
        {"negative static friction", [&] { material->setStaticFriction(-0.1f); },
         [&] { return material->getStaticFriction() == 0.6f; }},
        {"combine mode 7", [&] { material->setFrictionCombineMode(static_cast<PxCombineMode::Enum>(7)); },
         [&] { return material->getFrictionCombineMode() == PxCombineMode::eAVERAGE; }},
        {"restitution combine mode 7",
         [&] { material->setRestitutionCombineMode(static_cast<PxCombineMode::Enum>(7)); },
         [&] { return material->getRestitutionCombineMode() == PxCombineMode::eAVERAGE; }},
        {"NaN velocity",
         [&] {
             body->setLinearVelocity(PxVec3{0, nan, 0});
         },
         [&] { return body->getLinearVelocity().y == 0.0f; }},
        {"NaN force",
         [&] {
             body->addForce(PxVec3{0, nan, 0});
         },
         [&] { return true; }},
        {"NaN inertia",
         [&] {
             body->setMassSpaceInertiaTensor(PxVec3{nan, 1, 1});
         },
         [&] { return body->getMassSpaceInertiaTensor().x == 2.0f / 6.0f; }},
        {"zero mass by extension", [&] { PxRigidBodyExt::setMassAndUpdateInertia(*body, 0.0f); },
         [&] { return body->getMass() == 2.0f; }},
        {"NaN step", [&] { scene->simulate(nan); }, [&] { return !scene->fetchResults(true); }},
        {"zero step", [&] { scene->simulate(0.0f); }, [&] { return !scene->fetchResults(true); }},
    };
    for (const Case& c : cases)
    {
        // Cleared for every case, so the count of one below belongs to this call alone and a call
        // that reports twice fails.
        errors.codes.clear();
        c.call();
        // Asserted before the first code is read, since an empty list has no element 0.
        ASSERT_EQ(errors.codes.size(), 1u) << c.name;
        EXPECT_EQ(errors.codes[0], PxErrorCode::eINVALID_PARAMETER) << c.name;
        EXPECT_TRUE(c.unchanged()) << c.name;
    }
    // Calls that create an object have no old value to keep, so they answer bad input with null.
    EXPECT_EQ(physics->createMaterial(-1.0f, 0.5f, 0.0f), nullptr);
    EXPECT_EQ(physics->createRigidDynamic(PxTransform{PxVec3{nan, 0, 0}, PxQuat{}}), nullptr);
    EXPECT_EQ(body->createShape(PxBoxGeometry{PxVec3{nan, 1, 1}}, *material), nullptr);
}

TEST_F(PxFoundationTest, NoMaterialIsMadePastTheLimitAndReleasedIndicesAreReused)
{
    // The fixture's material already takes up one place, so it is counted with those made here.
    std::vector<PxMaterial*> made{material};
    // Runs until creation gives null; the size then equals the limit, which shows that the last
    // allowed material was still made.
    while (PxMaterial* next = physics->createMaterial(0.5f, 0.5f, 0.0f))
        made.push_back(next);
    EXPECT_EQ(made.size(), PxPhysics::kMaxMaterials);
    EXPECT_EQ(physics->getNbMaterials(), PxPhysics::kMaxMaterials);
    // The index is copied before the release, because the material must not be read afterwards.
    const uint16_t freed = made[100]->getIndex();
    made[100]->release();
    // The table was full, so this creation can succeed only in the freed place, and it has to take
    // that same index.
    PxMaterial* again = physics->createMaterial(0.1f, 0.1f, 0.0f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getIndex(), freed);
    PxMaterial* first = nullptr;
    // With room for one entry, one is written, and it is still the fixture's material after the
    // release and reuse in between.
    EXPECT_EQ(physics->getMaterials(&first, 1), 1u);
    EXPECT_EQ(first, material);
}
} // namespace
} // namespace physx::test
