/*
 * Checks the physics settings through three routes: direct setter calls, stored data read by field
 * name, and a byte stream read by position. The tests produce a manager, reset it so that known
 * defaults are in place, feed it values and then look at its getters, the captured log or the
 * physics scene. Named layouts carry a version and may leave fields out, which lets the tests act
 * out older data, while the stream form relies on field order alone. The fixture's own manager is
 * the one tied to the live scene and the kit's first material, so tests of those effects use it
 * and the others mostly work on managers of their own.
 */
#include "Modules/Physics/PhysicsManager.h"

#include "Modules/Physics/PhysicsMeshCooking.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxExtensions.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Both texts are counted in captured logs, so they must follow the wording the manager logs or the
// counts drop to zero.
constexpr const char* kContactOffsetError = "The default contact offset must be greater than zero";
constexpr const char* kLayerError = "layer numbers must be between 0 and 31";

// Adds to the physics fixture a round trip through the stream and a shortcut to the kit's first
// material. The change passed to the round trip is a plain function pointer, so a lambda given to
// it must capture nothing.
class PhysicsManagerTest : public PhysicsTest
{
  protected:
    // The manager's stored form with the given changes, read back into a second manager.
    PhysicsManager& ReadBack(void (*change)(PhysicsManager&))
    {
        PhysicsManager& source = Produce<PhysicsManager>();
        // Resetting both managers first means that a difference seen after the copy can only come
        // from the change.
        source.Reset();
        change(source);
        PhysicsManager& read = Produce<PhysicsManager>();
        read.Reset();
        const StreamCopyResult copy = CopyObjectThroughStream(source, read);
        // Reading fewer or more bytes than were written would mean that the reading and writing
        // passes disagree on the layout. This is an EXPECT because an ASSERT returns without a
        // value and would not compile in a method that returns a reference.
        EXPECT_EQ(copy.consumed, copy.written);
        return read;
    }
    // Dereferences without a check, so call it only while the kit is loaded.
    static physx::PxMaterial& FirstKitMaterial() { return *GetFirstKitMaterial(); }
};

// The first manager made while the kit is loaded makes the fast cooker, apart from the module's
// cooking object, and releases it; without the kit it reports the missing foundation.
TEST_F(PhysicsManagerTest, TheFirstManagerOwnsTheFastCooker)
{
    physx::PxCooking* fast = GetFastCooker();
    // An ASSERT, since the next lines dereference the pointer and a null one would crash the whole
    // run.
    ASSERT_NE(fast, nullptr);
    EXPECT_NE(fast, GetPhysicsCooking());
    const physx::PxCookingParams& params = fast->getParams();
    EXPECT_EQ(params.targetPlatform, 3u);
    // The mesh cooking hint is what tells the two cookers apart here: 1 on the fast one and 0 on
    // the module's, while platform and area epsilon agree.
    EXPECT_EQ(params.meshCookingHint, 1u);
    EXPECT_EQ(params.areaTestEpsilon, 0.06f);
    EXPECT_EQ(params.scale.mass, 1000.0f);
    EXPECT_EQ(params.scale.speed, 10.0f);
    const physx::PxCookingParams& module = GetPhysicsCooking()->getParams();
    EXPECT_EQ(module.targetPlatform, 3u);
    EXPECT_FLOAT_EQ(module.areaTestEpsilon, 0.06f);
    EXPECT_EQ(module.meshCookingHint, 0u);

    // A manager made while a fast cooker exists must neither replace it nor take it over, so the
    // pointer stays the same both after this one is made and after it is destroyed.
    PhysicsManager& second = Produce<PhysicsManager>();
    EXPECT_EQ(GetFastCooker(), fast);
    DestroySingleObject(&second);
    EXPECT_EQ(GetFastCooker(), fast) << "only its maker releases it";

    // The fixture's manager was made first and therefore owns the cooker, so destroying it must
    // clear the global pointer.
    DestroySingleObject(m_Manager);
    // Clears the fixture's pointer so that it does not refer to a destroyed object while the kit
    // is down.
    m_Manager = nullptr;
    EXPECT_EQ(GetFastCooker(), nullptr);
    // The module goes down after the manager that owns the cooker, so the cooker is released while
    // the kit is still loaded.
    CleanupPhysicsModule();
    {
        LogCapture log;
        PhysicsManager& withoutKit = Produce<PhysicsManager>();
        EXPECT_EQ(GetFastCooker(), nullptr);
        EXPECT_EQ(log.CountMessage("Could not initialize FastCooker because PxFoundation is null."), 1u);
        // This manager goes before the kit is loaded again, so the one made below is again the
        // first and makes a new cooker.
        DestroySingleObject(&withoutKit);
    }
    // Puts back what the test took apart: the kit first, because a manager made without it gets no
    // cooker, then a reset manager registered in the context, where other code looks it up.
    InitializePhysicsModule();
    m_Manager = &Produce<PhysicsManager>();
    m_Manager->Reset();
    SetManagerPtrInContext(kPhysicsManager, m_Manager);
    EXPECT_NE(GetFastCooker(), nullptr);
}

TEST_F(PhysicsManagerTest, ResetGivesTheDefaultsAndTheStoredFormIsVersionSevenInItsOrder)
{
    PhysicsManager& manager = Manager();
    // The manager is untouched since the fixture reset it, so these values are what Reset gives.
    // Other tests rely on them, for example the offset of 0.01 that remains when a bad one is
    // refused.
    EXPECT_EQ(manager.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_FLOAT_EQ(manager.GetSleepThreshold(), 0.005f);
    EXPECT_FLOAT_EQ(manager.GetDefaultContactOffset(), 0.01f);
    EXPECT_FLOAT_EQ(manager.GetBounceThreshold(), 2.0f);
    EXPECT_TRUE(manager.GetQueriesHitTriggers());
    EXPECT_FALSE(manager.GetQueriesHitBackfaces());
    EXPECT_EQ(manager.GetDefaultSolverIterations(), 6);
    EXPECT_EQ(manager.GetDefaultSolverVelocityIterations(), 1);
    EXPECT_EQ(manager.GetContactsGeneration(), 1);
    EXPECT_TRUE(manager.GetAutoSimulation());
    EXPECT_TRUE(manager.GetAutoSyncTransforms());
    EXPECT_EQ(manager.GetBroadphaseType(), 0);
    EXPECT_EQ(manager.GetWorldBounds().GetExtent(), Vector3f(250.0f, 250.0f, 250.0f));
    EXPECT_EQ(manager.GetWorldSubdivisions(), 8);
    // A set bit means that two layers collide, so full masks in rows 0 to 31 mean that no pair is
    // ignored.
    for (int32_t layer = 0; layer < 32; ++layer)
        EXPECT_EQ(manager.GetLayerCollisionMask(static_cast<uint32_t>(layer)), 0xffffffffu);

    TypeTree tree;
    // The tree comes from the same transfer function that reads and writes the settings, so it
    // shows the real field order and version.
    BuildTypeTreeForObject(manager, tree, 0);
    EXPECT_EQ(tree.Node(tree.Root()).m_Version, 7);
    std::vector<std::string> names;
    // Walks the direct children of the root only, so the parts of compound fields such as the
    // gravity vector do not appear in the list.
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        names.emplace_back(child.GetName());
    // The order counts as much as the names: the stream carries no names, so swapping two fields
    // here and in the transfer would make existing streams read wrongly. Former keys such as
    // m_EnablePCM must not appear, since they are read from older data and not written.
    const std::vector<std::string> expected = {"m_Gravity",
                                               "m_DefaultMaterial",
                                               "m_BounceThreshold",
                                               "m_SleepThreshold",
                                               "m_DefaultContactOffset",
                                               "m_DefaultSolverIterations",
                                               "m_DefaultSolverVelocityIterations",
                                               "m_QueriesHitBackfaces",
                                               "m_QueriesHitTriggers",
                                               "m_EnableAdaptiveForce",
                                               "m_ClothInterCollisionDistance",
                                               "m_ClothInterCollisionStiffness",
                                               "m_ContactsGeneration",
                                               "m_LayerCollisionMatrix",
                                               "m_AutoSimulation",
                                               "m_AutoSyncTransforms",
                                               "m_ClothInterCollisionSettingsToggle",
                                               "m_ContactPairsMode",
                                               "m_BroadphaseType",
                                               "m_WorldBounds",
                                               "m_WorldSubdivisions"};
    EXPECT_EQ(names, expected);
}

TEST_F(PhysicsManagerTest, TheStreamKeepsEveryStoredField)
{
    PhysicsManager& read = ReadBack(
        [](PhysicsManager& source)
        {
            // Each value differs from its default, so a field that was skipped on the way would
            // show up as the default, for example gravity (0, -9.81, 0).
            source.SetGravity(Vector3f(1.0f, -2.0f, 3.0f));
            source.SetDefaultContactOffset(0.05f);
            source.SetIgnoreLayerCollision(3, 7, true);
            source.SetAutoSimulation(false);
            source.SetBroadphaseType(1);
        });
    EXPECT_EQ(read.GetGravity(), Vector3f(1.0f, -2.0f, 3.0f));
    EXPECT_FLOAT_EQ(read.GetDefaultContactOffset(), 0.05f);
    EXPECT_TRUE(read.GetIgnoreLayerCollision(3, 7));
    // The setter gets the pair as (3, 7) only, yet the reverse lookup must also be ignored. Since
    // a lookup reads just the first layer's row, this shows that the setter changed both rows and
    // that both were stored.
    EXPECT_TRUE(read.GetIgnoreLayerCollision(7, 3));
    // A neighbouring bit in the same row stays set, so the change touched one pair and not the
    // whole row.
    EXPECT_FALSE(read.GetIgnoreLayerCollision(3, 6));
    EXPECT_FALSE(read.GetAutoSimulation());
    EXPECT_EQ(read.GetBroadphaseType(), 1);
}

TEST_F(PhysicsManagerTest, StoredValuesPassTheSettersChecks)
{
    // One stored iteration count serves both solver fields, and the last three members are what
    // must come out of the read.
    struct Case
    {
        int32_t storedIterations;
        float storedOffset;
        int32_t iterations;
        float offset;
        bool offsetError;
    };
    // Counts are clamped to 1 to 255, so 0 and -7 become 1 and 1000 becomes 255. Offsets are
    // refused rather than clamped: 0, -1 and NaN leave the 0.01 from Reset in place and log an
    // error, while 0.02 and 0.5 are taken silently.
    const Case cases[] = {
        {0, 0.02f, 1, 0.02f, false}, {1000, 0.0f, 255, 0.01f, true},
        {-7, -1.0f, 1, 0.01f, true}, {255, std::numeric_limits<float>::quiet_NaN(), 255, 0.01f, true},
        {12, 0.5f, 12, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        PhysicsManager& source = Produce<PhysicsManager>();
        source.Reset();
        PhysicsManager& read = Produce<PhysicsManager>();
        read.Reset();
        const StoredLayout stored =
            MakeStoredLayout("PhysicsManager", 7,
                             [&c](auto& transfer)
                             {
                                 // Copies are needed because the case is const and the transfer
                                 // takes its values by non-const reference.
                                 int32_t iterations = c.storedIterations;
                                 float offset = c.storedOffset;
                                 transfer.Transfer("m_DefaultContactOffset", offset);
                                 transfer.Transfer("m_DefaultSolverIterations", iterations);
                                 transfer.Transfer("m_DefaultSolverVelocityIterations", iterations);
                             });
        // Started after the resets and afresh for each case, so the count covers this one read.
        LogCapture log;
        ReadStoredLayout(stored, read);
        EXPECT_EQ(read.GetDefaultSolverIterations(), c.iterations) << c.storedIterations;
        EXPECT_EQ(read.GetDefaultSolverVelocityIterations(), c.iterations) << c.storedIterations;
        EXPECT_FLOAT_EQ(read.GetDefaultContactOffset(), c.offset) << c.storedOffset;
        EXPECT_EQ(log.CountMessage(kContactOffsetError), c.offsetError ? 1u : 0u) << c.storedOffset;
    }
}

TEST_F(PhysicsManagerTest, OlderDataReadsItsFormerKeysAndFlags)
{
    PhysicsManager& version1 = Produce<PhysicsManager>();
    version1.Reset();
    ReadStoredLayout(MakeStoredLayout("PhysicsManager", 1,
                                      [](auto& transfer)
                                      {
                                          // False is the opposite of the default, so the check
                                          // below fails if the former key is not picked up. The
                                          // other three values differ from their defaults of 2, 6
                                          // and 1 for the same reason.
                                          bool hitTriggers = false;
                                          float bounce = 3.5f;
                                          int32_t iterations = 12;
                                          int32_t velocityIterations = 4;
                                          transfer.Transfer("m_BounceTreshold", bounce);
                                          // Versions 1 and 3 use different former names for the
                                          // solver fields, here m_SolverVelocityIterations and
                                          // below m_SolverVelocityIterationCount, and both must
                                          // end in the same member.
                                          transfer.Transfer("m_SolverIterationCount", iterations);
                                          transfer.Transfer("m_SolverVelocityIterations", velocityIterations);
                                          transfer.Transfer("m_RaycastsHitTriggers", hitTriggers);
                                      }),
                     version1);
    EXPECT_FALSE(version1.GetQueriesHitTriggers());
    EXPECT_FLOAT_EQ(version1.GetBounceThreshold(), 3.5f);
    EXPECT_EQ(version1.GetDefaultSolverIterations(), 12);
    EXPECT_EQ(version1.GetDefaultSolverVelocityIterations(), 4);

    // Both flag values are needed: Reset already gives generation 1, so a true flag alone would
    // pass even if it were ignored, whereas false must turn it into 0.
    for (const bool pcm : {true, false})
    {
        PhysicsManager& version3 = Produce<PhysicsManager>();
        version3.Reset();
        ReadStoredLayout(MakeStoredLayout("PhysicsManager", 3,
                                          [pcm](auto& transfer)
                                          {
                                              bool enable = pcm;
                                              int32_t velocityIterations = 9;
                                              transfer.Transfer("m_SolverVelocityIterationCount", velocityIterations);
                                              transfer.Transfer("m_EnablePCM", enable);
                                          }),
                         version3);
        EXPECT_EQ(version3.GetContactsGeneration(), pcm ? 1 : 0);
        EXPECT_EQ(version3.GetDefaultSolverVelocityIterations(), 9);
    }
    // Version 3 without the flag: legacy generation.
    PhysicsManager& withoutFlag = Produce<PhysicsManager>();
    withoutFlag.Reset();
    // The layout is empty, so the flag keeps its starting value of false during the upgrade. The
    // result is therefore 0 and not the 1 that Reset had set.
    ReadStoredLayout(MakeStoredLayout("PhysicsManager", 3, [](auto&) {}), withoutFlag);
    EXPECT_EQ(withoutFlag.GetContactsGeneration(), 0);
}

TEST_F(PhysicsManagerTest, StoredWorldSubdivisionsAndBoundsAreKeptInRange)
{
    struct Case
    {
        int32_t storedSubdivisions;
        float storedExtent;
        int32_t subdivisions;
        float extent;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Subdivisions are clamped to 1 to 16, so 10000 becomes 16 and both -3 and 0 become 1. An
    // extent that is negative, infinite or NaN becomes 0, and the last case shows that usable
    // values pass unchanged.
    const Case cases[] = {
        {10000, nan, 16, 0.0f},    {-3, -5.0f, 1, 0.0f},   {0, infinity, 1, 0.0f},
        {16, -infinity, 16, 0.0f}, {8, 100.0f, 8, 100.0f},
    };
    for (const Case& c : cases)
    {
        PhysicsManager& read = Produce<PhysicsManager>();
        read.Reset();
        ReadStoredLayout(MakeStoredLayout("PhysicsManager", 7,
                                          [&c](auto& transfer)
                                          {
                                              // The y extent stays at a good 50 while x and z take
                                              // the tested value, which shows that the extent is
                                              // repaired axis by axis and not thrown away as a
                                              // whole. The centre must come through untouched.
                                              AABB bounds(Vector3f(1.0f, 2.0f, 3.0f),
                                                          Vector3f(c.storedExtent, 50.0f, c.storedExtent));
                                              int32_t subdivisions = c.storedSubdivisions;
                                              transfer.Transfer("m_WorldBounds", bounds);
                                              transfer.Transfer("m_WorldSubdivisions", subdivisions);
                                          }),
                         read);
        EXPECT_EQ(read.GetWorldSubdivisions(), c.subdivisions) << c.storedSubdivisions;
        EXPECT_EQ(read.GetWorldBounds().GetExtent(), Vector3f(c.extent, 50.0f, c.extent)) << c.storedExtent;
        EXPECT_EQ(read.GetWorldBounds().GetCenter(), Vector3f(1.0f, 2.0f, 3.0f));
    }
}

// The fuzz target's input: a mode byte, then each object's bytes after a 16-bit length.
InMemoryTransfer::Bytes FuzzInput(uint8_t mode, const std::vector<InMemoryTransfer::Bytes>& sections)
{
    // Braces make a vector that holds the single mode byte; parentheses would make one with that
    // many zero bytes.
    InMemoryTransfer::Bytes input{mode};
    for (const InMemoryTransfer::Bytes& section : sections)
    {
        // The length is stored low byte first: 300 is 0x012c and gives 0x2c, then 0x01. A section
        // must stay below 65536 bytes for its length to fit.
        input.push_back(static_cast<uint8_t>(section.size() & 0xff));
        input.push_back(static_cast<uint8_t>(section.size() >> 8));
        input.insert(input.end(), section.begin(), section.end());
    }
    return input;
}

// Overwrites four bytes in place in the machine's own byte order. The copy avoids an unaligned
// float access, and the caller must keep offset + 4 within the buffer.
void PutFloat(InMemoryTransfer::Bytes& bytes, size_t offset, float value) { std::memcpy(&bytes[offset], &value, 4); }

TEST_F(PhysicsManagerTest, TheStreamFormKeepsWorldSubdivisionsAndBoundsInRangeToo)
{
    PhysicsManager& source = Produce<PhysicsManager>();
    source.Reset();
    // A value other than the default 0, stored ahead of the patched bytes, so the last check can
    // tell that the fields before them were still read at the right place.
    source.SetBroadphaseType(1);
    const InMemoryTransfer::Bytes plain = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
    // The stream ends with the bounds' extent (three floats) and the subdivisions.
    InMemoryTransfer::Bytes patched = plain;
    // Counting back from the end gives x at 16, y at 12, z at 8 and the subdivisions at 4. These
    // offsets hold only while the bounds and subdivisions are the last stored fields, so a field
    // added after them means changing the numbers.
    const size_t end = patched.size();
    PutFloat(patched, end - 16, std::numeric_limits<float>::quiet_NaN());
    PutFloat(patched, end - 12, -4.0f);
    PutFloat(patched, end - 8, std::numeric_limits<float>::infinity());
    const int32_t subdivisions = 10000;
    std::memcpy(&patched[end - 4], &subdivisions, 4);
    PhysicsManager& read = Produce<PhysicsManager>();
    read.Reset();
    InMemoryTransfer::ReadStreamOf(patched, ObjectRoot{read});
    EXPECT_EQ(read.GetWorldSubdivisions(), 16);
    // NaN, -4 and infinity each become 0, the same result as in the read by name.
    EXPECT_EQ(read.GetWorldBounds().GetExtent(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(read.GetBroadphaseType(), 1);

    // With VORUN_FUZZ_SEED_DIRECTORY set, these become the seeds of the settings fuzz target.
    const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    // An ordinary run ends here; what follows produces files and checks nothing more.
    if (folder == nullptr)
        return;
    PhysicMaterial& material = Produce<PhysicMaterial>();
    material.Reset();
    material.SetBounciness(1.5f);
    BoxCollider& box = Produce<BoxCollider>();
    box.Reset();
    box.SetSize(Vector3f(2.0f, -4.0f, 0.0f));
    Rigidbody& body = Produce<Rigidbody>();
    body.Reset();
    body.SetConstraints(4);
    // This order of material, box and body after the manager is part of the input format, because
    // sections carry a length but nothing that says which object they hold.
    const std::vector<InMemoryTransfer::Bytes> others = {InMemoryTransfer::WriteStreamOf(ObjectRoot{material}),
                                                         InMemoryTransfer::WriteStreamOf(ObjectRoot{box}),
                                                         InMemoryTransfer::WriteStreamOf(ObjectRoot{body})};
    const auto write = [folder, &others](const char* name, uint8_t mode, const InMemoryTransfer::Bytes& manager)
    {
        std::vector<InMemoryTransfer::Bytes> sections = {manager};
        sections.insert(sections.end(), others.begin(), others.end());
        const InMemoryTransfer::Bytes input = FuzzInput(mode, sections);
        // Binary mode keeps bytes that look like line ends from being translated. The stream is a
        // temporary, so the file is flushed and closed at the end of the statement.
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    };
    // The good and the patched manager bytes are each written under both mode bytes, giving four
    // seeds that share the same three other objects.
    write("physics-stream", 0, plain);
    write("physics-checked", 1, plain);
    write("physics-stream-bad-world", 0, patched);
    write("physics-checked-bad-world", 1, patched);
}

TEST_F(PhysicsManagerTest, TheBroadphaseAndSceneFlagsChangeOnlyWhenALevelChangeLeavesTheSceneEmpty)
{
    namespace PxSceneFlag = physx::PxSceneFlag;
    PhysicsManager& manager = Manager();
    // Reads into the live manager, so its stored settings change at once while the running scene
    // keeps the ones it was made with.
    ReadStoredLayout(MakeStoredLayout("PhysicsManager", 7,
                                      [](auto& transfer)
                                      {
                                          bool adaptiveForce = true;
                                          int32_t legacyContacts = 0;
                                          int32_t pairsMode = 3;
                                          int32_t type = 1;
                                          int32_t subdivisions = 10000;
                                          transfer.Transfer("m_EnableAdaptiveForce", adaptiveForce);
                                          transfer.Transfer("m_ContactsGeneration", legacyContacts);
                                          transfer.Transfer("m_ContactPairsMode", pairsMode);
                                          transfer.Transfer("m_BroadphaseType", type);
                                          transfer.Transfer("m_WorldSubdivisions", subdivisions);
                                      }),
                     manager);
    // The scene is fetched anew for each check, because a level change may replace it and a kept
    // pointer would then refer to the old one.
    EXPECT_EQ(GetPhysicsScene()->getNbBroadPhaseRegions(), 0u) << "taken at scene creation only";
    EXPECT_EQ(GetPhysicsScene()->getFlags(), PxSceneFlag::eENABLE_CCD | PxSceneFlag::eENABLE_PCM);

    // Gives the scene one actor, which is enough to hold back the rebuild on the next unload.
    BoxCollider& box = AddBox(MakeObject("Box", Vector3f(0.0f, 0.0f, 0.0f)));
    GlobalCallbacks::Get().afterSceneUnload.Invoke();
    EXPECT_EQ(GetPhysicsScene()->getNbBroadPhaseRegions(), 0u) << "the scene still holds an actor";

    // With the box gone the scene is empty, so the same callback that did nothing before now makes
    // a new scene from the stored settings.
    DestroySingleObject(&box);
    GlobalCallbacks::Get().afterSceneUnload.Invoke();
    // The count applies along two sides, so 16 gives 256 regions.
    EXPECT_EQ(GetPhysicsScene()->getNbBroadPhaseRegions(), 16u * 16u) << "the stored 10000 clamped to 16";
    // Compared with the flags above, generation 0 drops eENABLE_PCM, the adaptive force setting
    // adds its flag and pairs mode 3 adds both kinematic flags. CCD is there in either case.
    EXPECT_EQ(GetPhysicsScene()->getFlags(), PxSceneFlag::eENABLE_CCD | PxSceneFlag::eADAPTIVE_FORCE |
                                                 PxSceneFlag::eENABLE_KINEMATIC_PAIRS |
                                                 PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS);
    // A new scene starts without the old one's callback, so the manager has to be registered again
    // or its collision events would stop.
    EXPECT_EQ(GetPhysicsScene()->getSimulationEventCallback(), &manager);
}

TEST_F(PhysicsManagerTest, TheDefaultContactOffsetMustBeGreaterThanZero)
{
    // NaN needs its own case because comparisons such as NaN <= 0 are false, so a check written to
    // reject that way would let it through.
    for (const float offset : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        LogCapture log;
        Manager().SetDefaultContactOffset(offset);
        EXPECT_EQ(log.CountMessage(kContactOffsetError), 1u) << offset;
        EXPECT_FLOAT_EQ(Manager().GetDefaultContactOffset(), 0.01f);
    }
    Manager().SetDefaultContactOffset(0.03f);
    EXPECT_FLOAT_EQ(Manager().GetDefaultContactOffset(), 0.03f);
}

TEST_F(PhysicsManagerTest, LayerTestsReadOneRowAndRefuseLayersOutsideTheMatrix)
{
    PhysicsManager& manager = Manager();
    struct Case
    {
        int32_t a;
        int32_t b;
    };
    // Covers both ends of the range for each argument. A refused lookup answers false, meaning not
    // ignored, and logs one error.
    for (const Case c : {Case{32, 0}, Case{-1, 0}, Case{0, 32}, Case{5, -1}})
    {
        LogCapture log;
        EXPECT_FALSE(manager.GetIgnoreLayerCollision(c.a, c.b));
        EXPECT_EQ(log.CountMessage(kLayerError), 1u) << c.a << " " << c.b;
    }

    // A stored matrix whose row 2 lacks bit 9 but whose row 9 keeps bit 2, and only 4 rows.
    ReadStoredLayout(MakeStoredLayout("PhysicsManager", 7,
                                      [](auto& transfer)
                                      {
                                          dynamic_array<uint32_t> matrix(kMemTempAlloc);
                                          // Four rows cover layers 0 to 3, so row 9 is not among
                                          // the stored ones either and gets its full mask during
                                          // the read.
                                          matrix.resize_initialized(4, 0xffffffffu);
                                          // Turns row 2 into 0xfffffdff. Editing one row alone
                                          // makes a one-sided pair, which the setter would not
                                          // produce.
                                          matrix[2] &= ~(1u << 9);
                                          transfer.Transfer("m_LayerCollisionMatrix", matrix);
                                      }),
                     manager);
    EXPECT_TRUE(manager.GetIgnoreLayerCollision(2, 9));
    EXPECT_FALSE(manager.GetIgnoreLayerCollision(9, 2)) << "the lookup reads the first layer's row only";
    EXPECT_FALSE(manager.GetIgnoreLayerCollision(20, 2)) << "rows the stored matrix lacks collide with every layer";
    EXPECT_EQ(manager.GetLayerCollisionMask(31), 0xffffffffu);
}

TEST_F(PhysicsManagerTest, TheKitsFirstMaterialTakesTheDefaultMaterialOrTheKitDefaults)
{
    // The reference stays good for the whole test, because the default material is applied by
    // changing this kit object in place and not by swapping it for another.
    physx::PxMaterial& first = FirstKitMaterial();
    EXPECT_FLOAT_EQ(first.getDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(first.getStaticFriction(), 0.6f);
    EXPECT_FLOAT_EQ(first.getRestitution(), 0.0f);

    PhysicMaterial& material = Produce<PhysicMaterial>();
    material.Reset();
    material.SetDynamicFriction(0.2f);
    material.SetStaticFriction(0.3f);
    material.SetBounciness(0.7f);
    material.SetFrictionCombine(3);
    // Run after the setters so that the material takes up their values before the manager uses it
    // as the default.
    material.OnCreatedOrLoaded(0);
    Manager().SetDefaultMaterial(material.GetInstanceID());
    // Setting the reference and applying it are separate steps here; this one copies the
    // material's values into the kit's first material.
    Manager().ApplyDefaultMaterial();
    EXPECT_EQ(Manager().GetResolvedDefaultMaterial(), &material);
    EXPECT_FLOAT_EQ(first.getDynamicFriction(), 0.2f);
    EXPECT_FLOAT_EQ(first.getStaticFriction(), 0.3f);
    EXPECT_FLOAT_EQ(first.getRestitution(), 0.7f);
    EXPECT_EQ(first.getFrictionCombineMode(), physx::PxCombineMode::eMAX);

    // A change to the default material reaches the kit's first material when it is loaded again.
    material.SetBounciness(0.25f);
    material.OnCreatedOrLoaded(0);
    // No call to the manager was made in between, so loading the material must itself notice that
    // it is the current default and pass the change on.
    EXPECT_FLOAT_EQ(first.getRestitution(), 0.25f);

    // Reset drops the reference and also puts the kit defaults back, so values of a former default
    // material do not linger in the kit.
    Manager().Reset();
    EXPECT_EQ(Manager().GetResolvedDefaultMaterial(), nullptr);
    EXPECT_FLOAT_EQ(first.getDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(first.getRestitution(), 0.0f);
}
} // namespace
