/*
 * Runs small worlds through fixed steps of 0.02 s and checks the motion, sleep, friction,
 * filtering and task flow that come out. Most tests use the fixture's scene; those that need
 * another dispatcher or filter shader release it and create a new one, since both are given in the
 * scene's description. A step is started by simulate, carried out by tasks on the dispatcher and
 * made visible by fetchResults. The last test needs no scene and checks how world bounds are cut
 * into regions.
 */
#include "Platform/PhysX/PxScene.h"

#include "Platform/PhysX/PxController.h"
#include "Platform/PhysX/PxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace physx::test
{
namespace
{
using PxSceneTest = KitTest;

TEST_F(PxSceneTest, AFallingBoxFollowsSemiImplicitStepsAndComesToRestOnTheGroundAsleep)
{
    addGround();
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 5.0f, 0.0f});
    step(25);
    // Velocity is updated before position, so after n steps the fall is g * dt * dt * n * (n + 1)
    // / 2. For n = 25 that is about 1.275, leaving y near 3.725. Moving first would give n * (n -
    // 1) / 2 and miss by about 0.1, far outside the tolerance.
    EXPECT_NEAR(box->getGlobalPose().p.y, 5.0f - 9.81f * 0.02f * 0.02f * 25.0f * 26.0f / 2.0f, 0.001f);
    // Makes 150 steps or 3 s in all, time to land, settle and use up the wake counter.
    step(125);
    const PxTransform pose = box->getGlobalPose();
    EXPECT_NEAR(pose.p.y, 0.5f, 0.01f);
    // The landing contacts push the box sideways by a few millimetres at most.
    EXPECT_NEAR(pose.p.x, 0.0f, 0.005f);
    EXPECT_NEAR(pose.p.z, 0.0f, 0.005f);
    EXPECT_NEAR(pose.q.w, 1.0f, 1e-4f);
    EXPECT_TRUE(box->isSleeping());
    EXPECT_EQ(box->getWakeCounter(), 0.0f);
}

// Shapes rest the sum of their rest offsets apart; offsets out of order are refused.
TEST_F(PxSceneTest, ABoxComesToRestItsRestOffsetAboveTheGround)
{
    addGround();
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 1.0f, 0.0f});
    PxShape& shape = *box->getShape(0);
    // Drops earlier reports, so the list compared below holds just the two refused setters.
    errors.codes.clear();
    // The contact offset starts at 0.02, so 0.05 is refused until that has been raised to 0.1.
    // Lowering the contact offset to 0.04 afterwards is refused in turn.
    shape.setRestOffset(0.05f);
    EXPECT_FLOAT_EQ(shape.getRestOffset(), 0.0f) << "not above the contact offset";
    shape.setContactOffset(0.1f);
    shape.setRestOffset(0.05f);
    EXPECT_FLOAT_EQ(shape.getRestOffset(), 0.05f);
    shape.setContactOffset(0.04f);
    EXPECT_FLOAT_EQ(shape.getContactOffset(), 0.1f) << "not below the rest offset";
    EXPECT_EQ(errors.codes, std::vector<PxErrorCode::Enum>(2, PxErrorCode::eINVALID_PARAMETER));
    step(150);
    // The usual resting height of 0.5 plus the box's rest offset of 0.05; the ground's own stays
    // at its default of 0.
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.55f, 0.01f);
}

TEST_F(PxSceneTest, WakingGivesTheWakeCounterAndABodyAtRestSleepsWhenItRunsOut)
{
    addGround();
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 0.5f, 0.0f});
    EXPECT_FALSE(box->isSleeping());
    EXPECT_FLOAT_EQ(box->getWakeCounter(), 0.4f);
    // The counter of 0.4 s lasts 20 steps of a body at rest: after 10 it is still awake, after 40
    // it sleeps.
    step(10);
    EXPECT_FALSE(box->isSleeping());
    step(30);
    EXPECT_TRUE(box->isSleeping());
    box->wakeUp();
    EXPECT_FALSE(box->isSleeping());
    EXPECT_FLOAT_EQ(box->getWakeCounter(), 0.4f);
    box->putToSleep();
    EXPECT_TRUE(box->isSleeping());
}

TEST_F(PxSceneTest, AKinematicBodyReachesItsTargetInOneStepAndPushesWhatItMeets)
{
    PxRigidDynamic* pusher = addBox(PxVec3{0.0f, 0.0f, 0.0f});
    pusher->setRigidBodyFlags(PxRigidBodyFlag::eKINEMATIC);
    // There is no ground in this test, so without this the pushed box would fall away from the
    // pusher.
    scene->setGravity(PxVec3{});
    PxRigidDynamic* pushed = addBox(PxVec3{1.05f, 0.0f, 0.0f});
    const PxTransform target{PxVec3{0.2f, 0.0f, 0.0f}, PxQuat{}};
    pusher->setKinematicTarget(target);
    PxTransform read;
    EXPECT_TRUE(pusher->getKinematicTarget(read));
    step(1);
    EXPECT_NEAR(pusher->getGlobalPose().p.x, 0.2f, 1e-5f);
    // The step uses the target up, which is why the loop sets a new one before each further step.
    EXPECT_FALSE(pusher->getKinematicTarget(read));
    for (int i = 2; i <= 5; ++i)
    {
        pusher->setKinematicTarget(PxTransform{PxVec3{0.2f * static_cast<float>(i), 0.0f, 0.0f}, PxQuat{}});
        step(1);
    }
    EXPECT_NEAR(pusher->getGlobalPose().p.x, 1.0f, 1e-5f);
    // Left alone the box would stay at 1.05, so passing 1.5 shows that it was pushed. The bound
    // leaves room for some overlap between the two.
    EXPECT_GT(pushed->getGlobalPose().p.x, 1.5f);
    EXPECT_GT(pushed->getLinearVelocity().x, 0.0f);
    // A kinematic body takes no forces; a target needs the kinematic flag.
    pusher->addForce(PxVec3{100.0f, 0.0f, 0.0f});
    step(1);
    EXPECT_NEAR(pusher->getGlobalPose().p.x, 1.0f, 1e-5f);
    // Cleared after the force call, so the single report expected below comes from the target set
    // on a body that is not kinematic.
    errors.codes.clear();
    pushed->setKinematicTarget(target);
    ASSERT_EQ(errors.codes.size(), 1u);
    EXPECT_EQ(errors.codes[0], PxErrorCode::eINVALID_OPERATION);
}

// A box sliding at 4 m/s slows by the pair's friction times g.
TEST_F(PxSceneTest, EachCombineModeAppliesToThePair)
{
    struct Case
    {
        PxCombineMode::Enum groundMode;
        PxCombineMode::Enum boxMode;
        float expected;
    };
    // With frictions of 0.6 for the ground and 0.1 for the box, the average is 0.35, the minimum
    // 0.1, the product 0.06 and the maximum 0.6. Where the two modes differ, the one later in the
    // order average, min, multiply, max decides.
    const Case cases[] = {
        {PxCombineMode::eAVERAGE, PxCombineMode::eAVERAGE, 0.35f},
        {PxCombineMode::eMIN, PxCombineMode::eAVERAGE, 0.1f},
        {PxCombineMode::eAVERAGE, PxCombineMode::eMULTIPLY, 0.06f},
        {PxCombineMode::eMIN, PxCombineMode::eMAX, 0.6f},
    };
    PxMaterial* groundMaterial = material;
    PxMaterial* boxMaterial = physics->createMaterial(0.1f, 0.1f, 0.0f);
    addGround();
    for (const Case& c : cases)
    {
        // The modes are set before the box is added, so its contact with the ground is made under
        // them.
        groundMaterial->setFrictionCombineMode(c.groundMode);
        boxMaterial->setFrictionCombineMode(c.boxMode);
        PxRigidDynamic* box = addBox(PxVec3{-8.0f, 0.5f, 0.0f}, 1.0f, boxMaterial);
        // Lets the box settle into contact before it gets its speed, so friction acts from the
        // first measured step.
        step(5);
        box->setLinearVelocity(PxVec3{4.0f, 0.0f, 0.0f});
        const float start = box->getLinearVelocity().x;
        step(10);
        // Ten steps last 0.2 s. At friction 0.35 the box loses about 0.69 m/s, and at 0.6 about
        // 1.18 of its 4 m/s, so it is still sliding at the end and the loss reflects friction
        // alone.
        const float deceleration = (start - box->getLinearVelocity().x) / 0.2f;
        EXPECT_NEAR(deceleration / 9.81f, c.expected, 0.1f * c.expected + 0.01f) << c.groundMode << " " << c.boxMode;
        // Clears the start position for the next case's box.
        box->release();
    }
}

TEST_F(PxSceneTest, PairsAreFilteredOnceSuppressedPairsNeverTouchAndTriggersNeverSolve)
{
    filterShader = nullptr;
    scene->release();
    PxSceneDesc desc;
    desc.gravity = PxVec3{0.0f, -9.81f, 0.0f};
    desc.cpuDispatcher = &dispatcher;
    // word0 1 asks to suppress the pair.
    desc.filterShader = [](PxFilterObjectAttributes, PxFilterData d0, PxFilterObjectAttributes, PxFilterData d1,
                           uint32_t& pairFlags, const void*, uint32_t) -> uint32_t
    {
        pairFlags = PxPairFlag::eCONTACT_DEFAULT;
        // The words are combined with or, so one shape marked 1 against the ground's 0 is enough
        // to suppress the pair.
        return (d0.word0 | d1.word0) == 1 ? PxFilterFlag::eSUPPRESS : PxFilterFlag::eDEFAULT;
    };
    scene = physics->createScene(desc);
    ASSERT_NE(scene, nullptr);
    addGround();
    PxRigidDynamic* resting = addBox(PxVec3{-3.0f, 1.0f, 0.0f});
    PxRigidDynamic* suppressed = addBox(PxVec3{0.0f, 1.0f, 0.0f});
    suppressed->getShape(0)->setSimulationFilterData(PxFilterData{1, 0, 0, 0});
    PxRigidDynamic* trigger = addBox(PxVec3{3.0f, 1.0f, 0.0f});
    trigger->getShape(0)->setFlags(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE);
    step(50);
    EXPECT_NEAR(resting->getGlobalPose().p.y, 0.5f, 0.01f);
    // Fifty steps of free fall cover about 5 units, so a box that nothing stops ends near -4.
    EXPECT_LT(suppressed->getGlobalPose().p.y, -1.0f);
    EXPECT_LT(trigger->getGlobalPose().p.y, -1.0f);
    // Ground with the resting and the suppressed box; the trigger's compound is empty.
    const uint64_t calls = scene->getFilterShaderCallCount();
    EXPECT_GE(calls, 2u);
    step(10);
    // The resting pair lasts through these steps without being asked about again, so the decision
    // is kept with the pair.
    EXPECT_EQ(scene->getFilterShaderCallCount(), calls);
}

TEST_F(PxSceneTest, TheStepRunsThroughTheDispatcherAndEndsWithTheContinuation)
{
    // Holds tasks until runOne is called, which lets the test look at the scene between them.
    QueueDispatcher queue;
    scene->release();
    PxSceneDesc desc;
    desc.gravity = PxVec3{0.0f, -9.81f, 0.0f};
    desc.cpuDispatcher = &queue;
    scene = physics->createScene(desc);
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 5.0f, 0.0f});

    struct Completion : PxLightCpuTask
    {
        void run() override { ++runs; }
        const char* getName() const override { return "completion"; }
        int runs = 0;
    } completion;
    // Gives the completion its first reference, held by the test. With no continuation of its own,
    // it ends the chain.
    completion.setContinuation(queue, nullptr);

    EXPECT_FALSE(scene->fetchResults(false));
    ASSERT_TRUE(scene->simulate(0.02f, &completion));
    // A second step is refused while the first has not been fetched.
    EXPECT_FALSE(scene->simulate(0.02f));
    // Drops the test's own reference; the one taken by simulate still holds the completion back
    // until the step has finished.
    completion.removeReference();
    EXPECT_FALSE(scene->fetchResults(false));
    // The pose still reads as before, since no task has run yet.
    EXPECT_EQ(box->getGlobalPose().p.y, 5.0f);
    ASSERT_TRUE(queue.runOne());
    // The first task is the step itself. Its end only queues the completion, which needs the
    // second runOne.
    EXPECT_EQ(completion.runs, 0);
    ASSERT_TRUE(queue.runOne());
    EXPECT_EQ(completion.runs, 1);
    EXPECT_FALSE(queue.runOne());
    EXPECT_TRUE(scene->fetchResults(false));
    EXPECT_LT(box->getGlobalPose().p.y, 5.0f);
}

// Runs each task on a thread of its own, as a worker would.
class ThreadDispatcher : public PxCpuDispatcher
{
  public:
    // Joining is required: destroying a std::thread that is still joinable ends the program.
    ~ThreadDispatcher() override
    {
        for (std::thread& thread : threads)
            thread.join();
    }
    void submitTask(PxBaseTask& task) override
    {
        threads.emplace_back(
            [&task]
            {
                task.run();
                // Release must follow run, because it lets go of the continuation that waits for
                // this task.
                task.release();
            });
    }
    uint32_t getWorkerCount() const override { return 1; }
    std::vector<std::thread> threads;
};

TEST_F(PxSceneTest, FetchingWaitsForAStepRunOnAnotherThread)
{
    ThreadDispatcher workers;
    scene->release();
    PxSceneDesc desc;
    desc.gravity = PxVec3{0.0f, -9.81f, 0.0f};
    desc.cpuDispatcher = &workers;
    scene = physics->createScene(desc);
    addGround();
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 5.0f, 0.0f});
    step(25);
    EXPECT_NEAR(box->getGlobalPose().p.y, 5.0f - 9.81f * 0.02f * 0.02f * 25.0f * 26.0f / 2.0f, 0.001f);
    // One task, and so one thread, for each of the 25 steps.
    EXPECT_EQ(workers.threads.size(), 25u);
    // The dispatcher is a local of this test, so the scene that points to it goes first. The
    // pointer is then cleared so that it does not name a freed scene.
    scene->release();
    scene = nullptr;
}

TEST_F(PxSceneTest, ActorsAreCountedByKindAndGravityCanBeTurnedOff)
{
    addGround();
    PxRigidDynamic* floating = addBox(PxVec3{0.0f, 5.0f, 0.0f});
    floating->setActorFlags(PxActorFlag::eDISABLE_GRAVITY);
    PxRigidDynamic* falling = addBox(PxVec3{3.0f, 5.0f, 0.0f});
    EXPECT_EQ(scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC), 1u);
    EXPECT_EQ(scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC), 2u);
    EXPECT_EQ(scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC | PxActorTypeSelectionFlag::eRIGID_DYNAMIC),
              3u);
    EXPECT_EQ(floating->getConcreteType(), PxConcreteType::eRIGID_DYNAMIC);
    step(10);
    EXPECT_FLOAT_EQ(floating->getGlobalPose().p.y, 5.0f);
    EXPECT_LT(falling->getGlobalPose().p.y, 5.0f);
    falling->release();
    EXPECT_EQ(scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC), 1u);
}

// Worlds are made per level: an empty one with its capsules' world costs well under a megabyte.
TEST_F(PxSceneTest, AnEmptySceneAndItsControllerManagerTakeUnderAMegabyte)
{
    const size_t before = allocator.requestedBytes;
    PxSceneDesc desc;
    desc.cpuDispatcher = &dispatcher;
    PxScene* second = physics->createScene(desc);
    ASSERT_NE(second, nullptr);
    PxControllerManager* controllers = PxCreateControllerManager(*second);
    ASSERT_NE(controllers, nullptr);
    // Measured from just before creation, so the fixture's own scene does not count. The limit is
    // 1,048,576 bytes.
    EXPECT_LT(allocator.requestedBytes - before, size_t(1) << 20);
    // The manager was made on the second scene, so it is released before it.
    controllers->release();
    second->release();
}

// More boxes touch the ground than the scene's pools hold pairs for; the rest come from the heap.
TEST_F(PxSceneTest, BoxesTouchingPastThePooledPairsStillRest)
{
    addGround();
    std::vector<PxRigidDynamic*> boxes;
    // 18 by 18 makes 324 boxes, with centres 1.05 apart from -9 to 8.85.
    for (int x = 0; x < 18; ++x)
        for (int z = 0; z < 18; ++z)
            boxes.push_back(addBox(PxVec3{-9.0f + float(x) * 1.05f, 0.5f, -9.0f + float(z) * 1.05f}));
    // The boxes start at resting height. One without its contact would fall about 0.82 in 20
    // steps, far past the tolerance.
    step(20);
    for (PxRigidDynamic* box : boxes)
        ASSERT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.01f);
}

TEST(PxBroadPhaseExtTest, WorldBoundsAreCutAcrossTheGroundPlane)
{
    PxBounds3 regions[4];
    const PxBounds3 world{PxVec3{-10.0f, -5.0f, -20.0f}, PxVec3{10.0f, 5.0f, 20.0f}};
    // Two cuts per axis over x and z give four cells of 10 by 20, while y keeps its full range.
    // Region 0 has the low corner in both axes and region 3 the high one.
    ASSERT_EQ(PxBroadPhaseExt::createRegionsFromWorldBounds(regions, world, 2), 4u);
    EXPECT_EQ(regions[0].minimum.x, -10.0f);
    EXPECT_EQ(regions[0].maximum.x, 0.0f);
    EXPECT_EQ(regions[0].maximum.z, 0.0f);
    EXPECT_EQ(regions[3].minimum.x, 0.0f);
    EXPECT_EQ(regions[3].minimum.z, 0.0f);
    EXPECT_EQ(regions[3].maximum.z, 20.0f);
    for (const PxBounds3& region : regions)
    {
        EXPECT_EQ(region.minimum.y, -5.0f);
        EXPECT_EQ(region.maximum.y, 5.0f);
    }
}
} // namespace
} // namespace physx::test
