/*
 * Drives capsule controllers through a scene and checks end positions, collision flags and
 * recorded hits against values worked out from capsule size and contact offset. The fixture makes
 * one manager on the base fixture's scene. Controllers built by addController share one report, so
 * hits pile up across moves until a test clears them, and a count holds only from the last clear.
 * Error codes are compared as a whole list and need the same clearing.
 */
#include "Platform/PhysX/PxController.h"

#include "Platform/PhysX/PxTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace physx::test
{
namespace
{
// Copies each hit, so a test can read it after move has returned. The copies still point at
// controllers, shapes and actors, so read them before those are released.
class RecordingHitReport : public PxUserControllerHitReport
{
  public:
    void onShapeHit(const PxControllerShapeHit& hit) override { shapeHits.push_back(hit); }
    void onControllerHit(const PxControllersHit& hit) override { controllerHits.push_back(hit); }
    void onObstacleHit(const PxControllerObstacleHit&) override {}
    std::vector<PxControllerShapeHit> shapeHits;
    std::vector<PxControllersHit> controllerHits;
};

// Refuses each pair and counts the questions, which tells a refused meeting from a path that met
// nobody.
class RefusingFilter : public PxControllerFilterCallback
{
  public:
    bool filter(const PxController&, const PxController&) override
    {
        ++calls;
        return false;
    }
    int calls = 0;
};

// Capsules of radius 0.5 and height 1 (2 tall) with contact offset 0.1, over the ground (top at
// y = 0).
class PxControllerTest : public KitTest
{
  protected:
    void SetUp() override
    {
        KitTest::SetUp();
        manager = PxCreateControllerManager(*scene);
        ASSERT_NE(manager, nullptr);
        ground = addGround();
    }
    void TearDown() override
    {
        // Also frees the controllers a test left behind, and has to come before the base fixture
        // takes the scene down.
        manager->release();
        KitTest::TearDown();
    }
    PxController* addController(const PxVec3& position)
    {
        PxCapsuleControllerDesc desc;
        desc.position = PxExtendedVec3{position.x, position.y, position.z};
        desc.radius = 0.5f;
        desc.height = 1.0f;
        desc.material = material;
        // The report is a fixture member, so it outlives the controllers, which are gone by the
        // end of TearDown.
        desc.reportCallback = &report;
        return manager->createController(desc);
    }
    PxRigidStatic* addWall(float x)
    {
        // The box is centred at height 5 with half extents 0.5, 5 and 5, so it stands on the
        // ground and its near face lies at x - 0.5: a wall at 3 is met at 2.5.
        PxRigidStatic* wall = physics->createRigidStatic(PxTransform{PxVec3{x, 5.0f, 0.0f}, PxQuat{}});
        wall->createShape(PxBoxGeometry{PxVec3{0.5f, 5.0f, 5.0f}}, *material);
        scene->addActor(*wall);
        return wall;
    }

    PxControllerManager* manager = nullptr;
    PxRigidStatic* ground = nullptr;
    RecordingHitReport report;
};

TEST_F(PxControllerTest, MovesStopAContactOffsetShortAndSlideAlongWhatTheyMeet)
{
    addWall(3.0f);
    struct Case
    {
        const char* name;
        PxVec3 disp;
        PxVec3 end;
        uint32_t flags;
        size_t hits;
    };
    // Resting height is half the height plus radius plus contact offset: 0.5 + 0.5 + 0.1 = 1.1. At
    // the wall the centre stops at 2.5 - 0.5 - 0.1 = 1.9. In "slide" the ground takes away only
    // the downward part, so the full -2 along x remains, and the rest of the move does not report
    // the ground again.
    const Case cases[] = {
        {"free", PxVec3{1.0f, 0.5f, 0.0f}, PxVec3{1.0f, 3.5f, 0.0f}, 0, 0},
        {"fall", PxVec3{0.0f, -5.0f, 0.0f}, PxVec3{0.0f, 1.1f, 0.0f}, PxControllerCollisionFlag::eCOLLISION_DOWN, 1},
        {"slide", PxVec3{-2.0f, -5.0f, 0.0f}, PxVec3{-2.0f, 1.1f, 0.0f}, PxControllerCollisionFlag::eCOLLISION_DOWN, 1},
        {"wall", PxVec3{5.0f, 0.0f, 0.0f}, PxVec3{1.9f, 3.0f, 0.0f}, PxControllerCollisionFlag::eCOLLISION_SIDES, 1},
    };
    for (const Case& c : cases)
    {
        // A fresh controller per case gives each the same start. It is released at the end of the
        // loop, or the next one would be created inside it.
        PxController* controller = addController(PxVec3{0.0f, 3.0f, 0.0f});
        ASSERT_NE(controller, nullptr);
        report.shapeHits.clear();
        EXPECT_EQ(controller->move(c.disp, 0.001f, 0.02f, PxControllerFilters()), c.flags) << c.name;
        const PxExtendedVec3 end = controller->getPosition();
        EXPECT_NEAR(end.x, c.end.x, 2e-3) << c.name;
        EXPECT_NEAR(end.y, c.end.y, 2e-3) << c.name;
        EXPECT_NEAR(end.z, c.end.z, 2e-3) << c.name;
        EXPECT_EQ(report.shapeHits.size(), c.hits) << c.name;
        controller->release();
    }
}

TEST_F(PxControllerTest, AShapeHitNamesTheShapeWithThePointNormalAndMove)
{
    PxController* controller = addController(PxVec3{0.0f, 3.0f, 0.0f});
    controller->move(PxVec3{0.0f, -5.0f, 0.0f}, 0.001f, 0.02f, PxControllerFilters());
    ASSERT_EQ(report.shapeHits.size(), 1u);
    const PxControllerShapeHit& hit = report.shapeHits[0];
    EXPECT_EQ(hit.controller, controller);
    EXPECT_EQ(hit.actor, ground);
    EXPECT_EQ(hit.shape, ground->getShape(0));
    // The point lies on the ground itself, not on the capsule, whose lowest point stays 0.1 above.
    EXPECT_NEAR(hit.worldPos.y, 0.0, 2e-3);
    EXPECT_NEAR(hit.worldNormal.y, 1.0f, 1e-4f);
    // Direction and length describe the move asked for, not the way covered: the centre drops only
    // 1.9, from 3 to 1.1, yet the length is 5.
    EXPECT_FLOAT_EQ(hit.dir.y, -1.0f);
    EXPECT_FLOAT_EQ(hit.length, 5.0f);

    // Resting on the ground, a sideways move slides freely and a move down meets the ground again.
    report.shapeHits.clear();
    // The contact offset keeps a gap to the ground, so a move parallel to it meets nothing and
    // sets no flag.
    EXPECT_EQ(controller->move(PxVec3{1.0f, 0.0f, 0.0f}, 0.001f, 0.02f, PxControllerFilters()), 0u);
    EXPECT_EQ(controller->move(PxVec3{0.0f, -0.5f, 0.0f}, 0.001f, 0.02f, PxControllerFilters()),
              uint32_t(PxControllerCollisionFlag::eCOLLISION_DOWN));
    EXPECT_NEAR(controller->getPosition().y, 1.1, 2e-3);
    // The single hit comes from the downward move, since the sideways one added none after the
    // clear.
    EXPECT_EQ(report.shapeHits.size(), 1u);
}

TEST_F(PxControllerTest, ControllersMeetEachOtherUnlessTheFilterRefuses)
{
    PxController* mover = addController(PxVec3{0.0f, 3.0f, 0.0f});
    PxController* standing = addController(PxVec3{3.0f, 3.0f, 0.0f});
    // Both capsules float at height 3, clear of the ground. The standing one's side is at 3 - 0.5
    // = 2.5, so the mover stops at 2.5 - 0.5 - 0.1 = 1.9, as at a wall.
    EXPECT_EQ(mover->move(PxVec3{5.0f, 0.0f, 0.0f}, 0.001f, 0.02f, PxControllerFilters()),
              uint32_t(PxControllerCollisionFlag::eCOLLISION_SIDES));
    EXPECT_NEAR(mover->getPosition().x, 1.9, 2e-3);
    ASSERT_EQ(report.controllerHits.size(), 1u);
    EXPECT_EQ(report.controllerHits[0].controller, mover);
    EXPECT_EQ(report.controllerHits[0].other, standing);

    RefusingFilter refusing;
    PxControllerFilters filters;
    filters.mCCTFilterCallback = &refusing;
    // The mover now passes straight through the other: 1.9 + 5 = 6.9. The filter may be asked more
    // than once because a move can take several sweeps, hence the lower bound on calls. The hit
    // count stays at one, as a refused controller is not reported.
    EXPECT_EQ(mover->move(PxVec3{5.0f, 0.0f, 0.0f}, 0.001f, 0.02f, filters), 0u);
    EXPECT_NEAR(mover->getPosition().x, 6.9, 2e-3);
    EXPECT_GE(refusing.calls, 1);
    EXPECT_EQ(report.controllerHits.size(), 1u);
    EXPECT_EQ(manager->getNbControllers(), 2u);
}

TEST_F(PxControllerTest, BadDescriptionsAndMovesAreReportedWithCodeFour)
{
    // Position and height keep their zero defaults, which are valid, so each copy below has
    // exactly one defect. Creating a controller from the unchanged description afterwards proves
    // that the base was good.
    PxCapsuleControllerDesc desc;
    desc.radius = 0.5f;
    desc.material = material;
    PxCapsuleControllerDesc noRadius = desc;
    noRadius.radius = 0.0f;
    PxCapsuleControllerDesc noMaterial = desc;
    noMaterial.material = nullptr;
    PxCapsuleControllerDesc nanPosition = desc;
    nanPosition.position.y = std::nan("");
    for (const PxCapsuleControllerDesc* bad : {&noRadius, &noMaterial, &nanPosition})
    {
        errors.codes.clear();
        EXPECT_EQ(manager->createController(*bad), nullptr);
        EXPECT_EQ(errors.codes, std::vector<PxErrorCode::Enum>{PxErrorCode::eINVALID_PARAMETER});
    }
    PxController* controller = manager->createController(desc);
    ASSERT_NE(controller, nullptr);
    errors.codes.clear();
    // With minDist at zero, the early exit for short moves cannot account for the result. The move
    // has to be refused for its NaN, with the position left untouched.
    EXPECT_EQ(controller->move(PxVec3{std::nanf(""), 0.0f, 0.0f}, 0.0f, 0.02f, PxControllerFilters()), 0u);
    EXPECT_EQ(errors.codes, std::vector<PxErrorCode::Enum>{PxErrorCode::eINVALID_PARAMETER});
    EXPECT_EQ(controller->getPosition().x, 0.0);
}
} // namespace
} // namespace physx::test
