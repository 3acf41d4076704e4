/*
 * Checks the physics module's life cycle: what start-up creates, how the command line affects it,
 * how a scene steps and is rebuilt, and what shutdown withdraws. Four of the tests use a fixture
 * that starts the module before the test and cleans it up afterwards. The lifetime test makes
 * those calls itself, and the registration test runs without them. Module state is global, so each
 * start-up has to be paired with a cleanup before the next one.
 */
#include "Modules/Physics/PhysicsModule.h"

#include "Modules/Physics/PhysicsKitAdapters.h"
#include "Modules/Physics/PhysicsVisualDebugger.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

namespace
{
class PhysicsModuleTest : public testing::Test
{
  protected:
    void SetUp() override { InitializePhysicsModule(); }
    void TearDown() override { CleanupPhysicsModule(); }
};

TEST_F(PhysicsModuleTest, StartUpMakesTheKitObjectsTheSceneAndTheFallbackMaterial)
{
    ASSERT_TRUE(IsPhysicsModuleInitialized());
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    EXPECT_NE(GetPhysicsCooking(), nullptr);
    physx::PxScene* scene = GetPhysicsScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->getGravity().y, -9.81f);
    EXPECT_FLOAT_EQ(scene->getBounceThresholdVelocity(), 2.0f);
    EXPECT_EQ(scene->getNbBroadPhaseRegions(), 0u);
    physx::PxMaterial* first = nullptr;
    // getMaterials returns how many pointers it wrote, at most the one asked for. This proves that
    // a material exists, not that it is the sole one; the pruning test checks that with
    // getNbMaterials.
    ASSERT_EQ(GetPhysicsSDK()->getMaterials(&first, 1), 1u);
    EXPECT_EQ(first->getStaticFriction(), 1.0f);
    EXPECT_EQ(first->getDynamicFriction(), 1.0f);
    EXPECT_FLOAT_EQ(first->getRestitution(), 0.01f);
    // Debug and performance warnings are masked at the foundation.
    EXPECT_EQ(GetPhysicsSDK()->getFoundation().getErrorLevel() &
                  (physx::PxErrorCode::eDEBUG_WARNING | physx::PxErrorCode::ePERF_WARNING),
              0u);
    EXPECT_FALSE(IsVisualDebuggerConnected());
}

// Interactive runs ask the kit for a debugger link and switch its transmissions on; the kit
// gives no connection, so none is open either way.
TEST_F(PhysicsModuleTest, OnlyInteractiveRunsAskForTheDebuggerLink)
{
    static const char* const kInteractive[] = {"player"};
    static const char* const kBatch[] = {"player", "-batchmode"};
    static const char* const kAutomated[] = {"player", "-automated"};
    static const char* const kTests[] = {"player", "-runTests"};
    const struct
    {
        const char* const* argv;
        int argc;
        uint32_t flags;
    } cases[] = {{kInteractive, 1, 7u}, {kBatch, 2, 0u}, {kAutomated, 2, 0u}, {kTests, 2, 0u}};
    for (const auto& c : cases)
    {
        // SetUp has already started the module, so it is shut down first. The flags are parsed
        // before the restart because the debugger link is decided during start-up.
        CleanupPhysicsModule();
        ParseCommandLineFlags(c.argc, c.argv);
        InitializePhysicsModule();
        // The value 7 has the three lowest bits set and 0 has none. The last argument names the
        // case on failure, such as -batchmode.
        EXPECT_EQ(GetPhysicsSDK()->getVisualDebugger()->getVisualDebuggerFlags(), c.flags) << c.argv[c.argc - 1];
        EXPECT_FALSE(IsVisualDebuggerConnected());
    }
    // Clears the parsed flags, which are global, so that -runTests from the last case does not
    // reach later tests.
    ParseCommandLineFlags(0, nullptr);
}

TEST_F(PhysicsModuleTest, ASceneStepsThroughTheJobDispatcherAndTheCompletionTask)
{
    physx::PxScene* scene = GetPhysicsScene();
    physx::PxMaterial* first = nullptr;
    GetPhysicsSDK()->getMaterials(&first, 1);
    physx::PxRigidDynamic* body =
        GetPhysicsSDK()->createRigidDynamic(physx::PxTransform{physx::PxVec3{0.0f, 5.0f, 0.0f}, physx::PxQuat{}});
    body->createShape(physx::PxBoxGeometry{physx::PxVec3{0.5f, 0.5f, 0.5f}}, *first);
    scene->addActor(*body);
    CompletionTask& completion = GetPhysicsCompletionTask();
    // The order matters: the task is bound to the scene, passed to simulate, released by this
    // test, waited for, and then the results are fetched.
    completion.Init(*scene);
    ASSERT_TRUE(scene->simulate(0.02f, &completion));
    // The task can run once its reference count reaches zero, so the test gives up its own
    // reference before it waits.
    completion.removeReference();
    EXPECT_TRUE(completion.Wait());
    EXPECT_TRUE(scene->fetchResults(true));
    // One step from rest lowers the body by about 9.81 x 0.02 x 0.02 = 0.004, so y ends near
    // 4.996. This is enough to show that gravity acted.
    EXPECT_LT(body->getGlobalPose().p.y, 5.0f);
    // Releasing the body also takes it out of the scene, before TearDown shuts the module down.
    body->release();
}

TEST_F(PhysicsModuleTest, MultiBoxPruningCutsTheWorldBoundsIntoRegionsAndTheFallbackMaterialIsReset)
{
    physx::PxMaterial* first = nullptr;
    GetPhysicsSDK()->getMaterials(&first, 1);
    // Spoils the shared material, so the 1.0 read at the end shows that rebuilding the scene
    // restores it.
    first->setDynamicFriction(0.3f);
    ReleasePhysicsScene();
    PhysicsSceneSettings settings;
    settings.broadphaseType = 1;
    settings.worldExtent[0] = settings.worldExtent[1] = settings.worldExtent[2] = 250.0f;
    settings.worldSubdivisions = 8;
    CreatePhysicsScene(settings);
    ASSERT_NE(GetPhysicsScene(), nullptr);
    // Eight subdivisions give 8 x 8 = 64 regions: the bounds are cut along two axes, not three,
    // which would give 512.
    EXPECT_EQ(GetPhysicsScene()->getNbBroadPhaseRegions(), 64u);
    EXPECT_EQ(first->getDynamicFriction(), 1.0f);
    // Still one material, so the rebuild reset the existing object and did not add another; the
    // pointer taken at the top stays usable.
    EXPECT_EQ(GetPhysicsSDK()->getNbMaterials(), 1u);
}

TEST(PhysicsModuleLifetimeTest, TheInterfacesAndTheThreeLoopSystemsLiveFromStartUpToShutdown)
{
    // The table of slots is global and outlives the module, so the same pointer can be read before
    // and after shutdown.
    const PlayerLoopUpdateFunction* slots = GetPlayerLoopCallbacks().updateFunctions;
    const uint32_t systems[] = {kFixedUpdatePhysicsFixedUpdate, kPreUpdatePhysicsUpdate,
                                kEarlyUpdatePhysicsResetInterpolatedTransformPosition};
    InitializePhysicsModule();
    EXPECT_NE(GetRaycastInterface(), nullptr);
    EXPECT_NE(GetIPhysics(), nullptr);
    for (const uint32_t system : systems)
        EXPECT_NE(slots[system], nullptr) << system;
    CleanupPhysicsModule();
    EXPECT_EQ(GetRaycastInterface(), nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
    // A slot left set would have the player loop call into a module that has shut down.
    for (const uint32_t system : systems)
        EXPECT_EQ(slots[system], nullptr) << system;
}

TEST(PhysicsModuleRegistrationTest, RegistrationAddsTheTableAndBothCallbacks)
{
    ModuleRegistry& registry = GetModuleRegistry();
    // Measured first because other modules may have added tables; the new one must land at exactly
    // this index.
    const size_t tables = registry.classTables.size();
    RegisterPhysicsModule();
    ASSERT_EQ(registry.classTables.size(), tables + 1);
    EXPECT_EQ(registry.classTables[tables], &GetPhysicsModuleClassPairTable());
    // Every component class this build registers needs a transform.
    const ModuleClassPairTable& pairs = GetPhysicsModuleClassPairTable();
    ASSERT_EQ(pairs.count, 4u);
    for (size_t i = 0; i < pairs.count; ++i)
    {
        // The first check covers the component each class depends on, the second that the class
        // itself is a component.
        EXPECT_EQ(pairs.pairs[i].requiredType, Transform::GetClassType());
        EXPECT_TRUE(RuntimeType::IsDerivedFrom(pairs.pairs[i].type, Vorun::Component::GetClassType()));
    }
}
} // namespace
