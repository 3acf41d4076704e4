/*
 * Drives the GI runtime through its public calls against a fake scene and recording atlas
 * textures, then checks what reached the data store, the atlas records and the kit. The tests
 * build a Runtime from pairs of radiosity hash and guid number, bring systems in by syncing or
 * loading, and read the state back. Solving happens on a worker, so tests that look at solved data
 * queue a pass with Update, wait with Flush and may need another Update to take the result.
 * Expected sizes come from small test data: a system output of 2 x 1 texels in an atlas 8 texels
 * wide.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/GI/Enlighten/GIDataLoading.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/GIGuidConversion.h"
#include "Runtime/GI/Enlighten/GIRuntimeTestScene.h"
#include "Runtime/GI/Enlighten/VorunGPUTexture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace
{
using namespace GIDataTesting;

// Follows two systems from being added to the release of their shared atlas. A system's data, its
// use of the atlas and the atlas textures end at three separate moments, and each is checked on
// its own.
TEST(EnlightenRuntimeManager, SystemsShareTheirAtlasAndGoWithTheirData)
{
    const Hash128 a = MakeHash(1), b = MakeHash(2);
    // Without a second argument the runtime is ready for SyncSystems at once. The tests that pass
    // false bring their data in through LoadGIData or LoadSceneGI instead.
    Runtime runtime({{a, 1}, {b, 2}});
    EnlightenRuntimeManager& manager = runtime.manager;
    manager.SyncSystems({a, b}, true);
    ASSERT_EQ(manager.GetSystemCount(), 2u);
    EXPECT_NE(manager.GetSystemByRadiosityHash(a), nullptr);
    EXPECT_EQ(manager.GetSystemByRadiosityHash(MakeHash(3)), nullptr);
    // Adding a system also queues its albedo render, keyed by the system's guid and not by its
    // radiosity hash, in the sorted order of the wanted list.
    EXPECT_EQ(manager.GetAlbedoRenderQueue(), (std::vector<Hash128>{GuidHash(1), GuidHash(2)}));

    GIAtlasRecord* record = manager.GetAtlasRecords().Find(MakeHash(0xA7));
    ASSERT_NE(record, nullptr);
    // Each system placed in the atlas counts as one use, and the record must outlive the last of
    // them.
    EXPECT_EQ(record->users, 2);
    using Built = AtlasTextures::Built;
    // Each entry is type, size and format: irradiance (3) in RGB9e5 (22), then two textures of the
    // directional type (4) in RGBA32 (4), all 8 texels wide.
    EXPECT_EQ(runtime.textures.built, (std::vector<Built>{{3, 8, 22}, {4, 8, 4}, {4, 8, 4}}))
        << "one set of atlas textures for both systems";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager.GetAtlasTextureForSystem(a, i), manager.GetAtlasTextureForSystem(b, i));
    // The indices are 0 to 2; one past the end gives 0, the id that stands for no texture.
    EXPECT_EQ(manager.GetAtlasTextureForSystem(a, 3), 0);

    // The precomputed RGBX image of each system lies at its offset in the third texture.
    const uint8_t* rgbx = runtime.textures.GetPixels(manager.GetAtlasTextureForSystem(a, 2));
    // An image of 2 x 1 texels at four bytes each takes 8 bytes. The second system lies 2 texels
    // to the right in the same row, so its copy starts at byte 2 * 4 = 8.
    const uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(rgbx, expected, 8), 0);
    EXPECT_EQ(std::memcmp(rgbx + 8, expected, 8), 0);
    // The third texture counts as written as soon as the precomputed image is copied in; it does
    // not wait for a solve as the other two do.
    EXPECT_EQ(record->written[2], 1);

    // Leaving a out of the wanted list removes it, and the unload flag takes its data too. The
    // atlas stays because b still uses it.
    manager.SyncSystems({b}, true);
    EXPECT_EQ(manager.GetDataStore().FindSystemData(a), nullptr) << "unloaded";
    EXPECT_EQ(record->users, 1);
    EXPECT_EQ(runtime.textures.Alive(), 3u);
    manager.SyncSystems({}, false);
    EXPECT_EQ(manager.GetSystemCount(), 0u);
    EXPECT_NE(manager.GetDataStore().FindSystemData(b), nullptr) << "kept without unload";
    // The order matters: the worker must finish with the removed systems before the objects it
    // hands back are released, and only then are the atlas pixels free of writers so that
    // FreeUnused can destroy the textures.
    manager.GetUpdateManager()->Flush();
    manager.GetUpdateManager()->ReleasePendingObjects();
    manager.GetAtlasRecords().FreeUnused();
    EXPECT_EQ(runtime.textures.Alive(), 0u) << "the last system took the atlas with it";
}

// A system that cannot be added leaves nothing behind and the others proceed; the system that
// already holds its identity stays.
// Each output's updater carries the active colour space of the moment the system was added.
TEST(EnlightenRuntimeManager, OutputUpdatersCarryTheActiveColourSpace)
{
    const int32_t saved = GetActiveColorSpace();
    for (const int32_t colourSpace : {0, 1})
    {
        // Set before the system is added, because the updaters take the colour space at that
        // moment. For the same reason each colour space gets a new Runtime.
        SetActiveColorSpace(colourSpace);
        const Hash128 a = MakeHash(1);
        Runtime runtime({{a, 1}});
        runtime.manager.SyncSystems({a}, true);
        const auto* system = static_cast<const Enlighten::CpuSystem*>(runtime.manager.GetSystemByRadiosityHash(a));
        ASSERT_TRUE(system != nullptr && system->GetSolutionSpace() != nullptr);
        for (const bool directional : {false, true})
        {
            Enlighten::IGpuTexture* output = system->GetSolutionSpace()->GetOutput(directional);
            ASSERT_NE(output, nullptr);
            EXPECT_EQ(static_cast<VorunGPUTextureUpdater*>(output->GetUpdater())->GetColourSpace(), colourSpace)
                << "output " << directional;
        }
    }
    // The colour space is global, so the value found at the start is put back for the tests that
    // follow.
    SetActiveColorSpace(saved);
}

// Covers two additions that fail at different steps, each placed between two good ones, so that
// both the undoing and the carrying on to the next hash are visible.
TEST(EnlightenRuntimeManager, AFailedAdditionIsUndoneAndTheNextHashFollows)
{
    const Hash128 first = MakeHash(1), sameIdentity = MakeHash(2), missing = MakeHash(3), last = MakeHash(4);
    const auto hex = [](const Hash128& h) { return std::string(Hash128ToString(h).c_str()); };
    struct Case
    {
        Hash128 failing;
        std::string message;
    };
    for (const Case& c :
         {Case{sameIdentity,
               "Error adding Enlighten system " + hex(sameIdentity) + ": Failed to add system to manager."},
          Case{missing, "Error adding Enlighten system data: " + hex(missing) + ". RadiosityData is missing."}})
    {
        // Hash 2 has data of its own but carries guid 1 like the first system, so it gets as far
        // as the kit before it fails. Hash 3 has no data and fails at the lookup.
        Runtime runtime({{first, 1}, {sameIdentity, 1}, {last, 4}});
        EnlightenRuntimeManager& manager = runtime.manager;
        LogCapture log;
        // The wanted list must be sorted; hashes 2 and 3 both fall between 1 and 4, so either
        // failing one is tried after the first system and before the last.
        manager.SyncSystems({first, c.failing, last}, true);
        EXPECT_TRUE(log.Contains(c.message.c_str())) << c.message;
        EXPECT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(manager.GetSystemCount(), 2u);
        EXPECT_NE(manager.GetSystemByRadiosityHash(first), nullptr) << "the holder of the identity stays";
        EXPECT_NE(manager.GetSystemByRadiosityHash(last), nullptr);
        EXPECT_EQ(manager.GetSystemByRadiosityHash(c.failing), nullptr);
        // The two uses belong to the first and the last system. A use kept by the failed one would
        // make this 3 and hold the atlas alive after its real users had gone.
        EXPECT_EQ(manager.GetAtlasRecords().Find(MakeHash(0xA7))->users, 2) << "the failed one gave its use back";
        EXPECT_EQ(manager.GetAlbedoRenderQueue(), (std::vector<Hash128>{GuidHash(1), GuidHash(4)}));

        // The kept system still solves into its atlas.
        manager.GetUpdateManager()->QueueUpdateCounterForAll(1);
        // The first Update queues the pass, Flush waits for the worker and the second Update takes
        // the finished result, after which the irradiance output counts as written.
        manager.GetUpdateManager()->Update();
        manager.GetUpdateManager()->Flush();
        manager.GetUpdateManager()->Update();
        EXPECT_EQ(manager.GetAtlasRecords().Find(MakeHash(0xA7))->written[0], 1);
        // The kit allocator checks that nothing leaked once the runtime is gone.
    }
}

// Sets the record's flags by hand to show the rule without a solve: an output is ready when it has
// been written and no upload is pending, and the system is ready when each output that counts is.
TEST(EnlightenRuntimeManager, OutputsAreReadyOnceWrittenAndUploaded)
{
    const Hash128 a = MakeHash(1);
    struct Case
    {
        int32_t lightmapsMode;
        // The expected answer while irradiance is ready but the directional output has not been
        // written.
        bool readyWithoutDirectional;
    };
    // Mode 1 is directional and needs output 1; mode 0 leaves it out, so irradiance and the RGBX
    // image are enough.
    for (const Case c : {Case{1, false}, Case{0, true}})
    {
        Runtime runtime({{a, 1}});
        EnlightenRuntimeManager& manager = runtime.manager;
        // Must come before SyncSystems, since making an update manager removes every system the
        // runtime holds.
        ASSERT_TRUE(manager.CreateUpdateManager(1, c.lightmapsMode));
        manager.SyncSystems({a}, true);
        EXPECT_FALSE(manager.AreOutputsReady()) << "nothing written";
        GIAtlasRecord& record = *manager.GetAtlasRecords().Find(MakeHash(0xA7));
        // The RGBX image was already written when the system was added, so only its pending upload
        // stands in the way.
        record.pendingUpload[2] = 0;
        record.written[0] = 1;
        record.pendingUpload[0] = 0;
        EXPECT_EQ(manager.AreOutputsReady(), c.readyWithoutDirectional) << "directional output not written";
        record.written[1] = 1;
        record.pendingUpload[1] = 0;
        EXPECT_TRUE(manager.AreOutputsReady());
        // A later write that waits for its upload makes the outputs unready again, although
        // written is still set.
        record.pendingUpload[0] = 1;
        EXPECT_FALSE(manager.AreOutputsReady()) << "not uploaded";
    }
}

TEST(EnlightenRuntimeManager, ProbeSetsListedByTheLightProbesWriteIntoTheSharedBuffer)
{
    Runtime runtime({}, false);
    const Hash128 listed = MakeHash(1), unlisted = MakeHash(2), missing = MakeHash(3);
    WriteProbeSetFiles(runtime.directory.Path(), listed, 2);
    WriteProbeSetFiles(runtime.directory.Path(), unlisted, 2);
    // The three differ in what they lack: the first has data and is listed by the light probes,
    // the second has data but is not listed, the third has neither. The third is still reported,
    // so missing data is noticed before the missing listing.
    runtime.scene.probeSets = {listed, unlisted, missing};
    runtime.scene.lightProbeSets = {listed};
    EnlightenRuntimeManager& manager = runtime.manager;

    LogCapture log;
    manager.LoadGIData(0, false, runtime.directory.Path());
    EXPECT_EQ(manager.GetProbeSetCount(), 1u);
    EXPECT_NE(manager.GetProbeSetByHash(listed), nullptr);
    EXPECT_EQ(manager.GetProbeSetByHash(unlisted), nullptr);
    const std::string missingHex = Hash128ToString(missing).c_str();
    EXPECT_TRUE(log.Contains(("Error adding Enlighten probeset " + missingHex + ": Data not available.").c_str()));
    for (const CapturedLogEntry& entry : log.GetEntries())
        EXPECT_EQ(entry.message.find(Hash128ToString(unlisted).c_str()), std::string::npos)
            << "the unlisted one is skipped without a message: " << entry.message;
    // Two probes at kFloatsPerProbe = 27 floats each make 54 floats. The unlisted set takes no
    // room.
    EXPECT_EQ(manager.GetProbeOutputBuffer().size(), 2u * 27u);
    // The light probes read the buffer in place through this pointer, so it has to be handed over
    // again whenever a resize may have moved the storage.
    EXPECT_EQ(runtime.scene.coefficients, manager.GetProbeOutputBuffer().data());
    EXPECT_EQ(runtime.scene.probeCount, 2);

    // The light probes drop the probe set: it goes before the buffer moves.
    runtime.scene.lightProbeSets = {};
    // The mapping still names the probe set and its files still exist; losing its place in the
    // light probes is enough to remove it.
    manager.LoadGIData(0, false, runtime.directory.Path());
    EXPECT_EQ(manager.GetProbeSetCount(), 0u);
    EXPECT_TRUE(manager.GetProbeOutputBuffer().empty());
}

TEST(EnlightenRuntimeManager, TheFrameUpdateUploadsSolvedOutputsAndCopiesProbeResults)
{
    const Hash128 system = MakeHash(1), probes = MakeHash(9);
    Runtime runtime({{system, 1}}, false);
    WriteProbeSetFiles(runtime.directory.Path(), probes, 2);
    FakeScene& scene = runtime.scene;
    scene.systems = {{0, system}};
    scene.probeSets = {probes};
    scene.lightProbeSets = {probes};
    GILightDescription sun;
    scene.lights = {sun};
    EnlightenRuntimeManager& manager = runtime.manager;
    manager.LoadGIData(0, false, runtime.directory.Path());
    ASSERT_EQ(manager.GetProbeSetCount(), 1u);

    struct Case
    {
        const char* state;
        bool suspend, realtimeGI, updates;
    };
    // The cases share one runtime, so their order matters. With GI off no light reaches the kit,
    // the running case then adds the one light, and suspension comes last because nothing in the
    // loop ends it.
    for (const Case c : {Case{"GI off", false, false, false}, Case{"running", false, true, true},
                         Case{"suspended", true, true, false}})
    {
        scene.realtimeGI = c.realtimeGI;
        if (c.suspend)
            manager.SuspendForSceneLoad();
        // The textures record each upload, so uploads of the case before must be forgotten first.
        runtime.textures.applied.clear();
        const int probeUpdatesBefore = scene.lightProbesUpdated;
        const size_t lightsBefore = manager.GetLightCount();
        // One frame queues a solve pass; once the worker has run it the next frame takes it. The
        // worker may also finish a pass within the frame that queued it, so that frame can see
        // new probe results too.
        manager.Update();
        manager.GetUpdateManager()->Flush();
        manager.Update();
        // The count goes 0, 0 to 1, then stays at 1: suspension neither adds lights nor drops the
        // one the kit holds.
        EXPECT_EQ(manager.GetLightCount() - lightsBefore, c.updates ? 1u : 0u) << c.state;
        const int probeUpdates = scene.lightProbesUpdated - probeUpdatesBefore;
        if (c.updates)
            EXPECT_GE(probeUpdates, 1) << c.state;
        else
            EXPECT_EQ(probeUpdates, 0) << c.state;
        EXPECT_EQ(runtime.textures.applied.empty(), !c.updates) << c.state;
        if (!c.updates)
            continue;
        EXPECT_NE(std::find(runtime.textures.applied.begin(), runtime.textures.applied.end(),
                            manager.GetAtlasTextureForSystem(system, 0)),
                  runtime.textures.applied.end())
            << "the solved irradiance is uploaded";
        // The upload clears the flag; if it stayed set, the outputs would never count as ready.
        EXPECT_FALSE(manager.GetAtlasRecords().Find(MakeHash(0xA7))->pendingUpload[0]);
    }
    // Lets a pass that is still queued finish before the test's objects go away.
    manager.GetUpdateManager()->Flush();
}

TEST(EnlightenRuntimeManager, AdditiveLoadsKeepEarlierScenesAndASingleLoadReplacesThem)
{
    const Hash128 a = MakeHash(1), b = MakeHash(2);
    Runtime runtime({{a, 1}, {b, 2}}, false);
    FakeScene& scene = runtime.scene;
    EnlightenRuntimeManager& manager = runtime.manager;
    scene.systems = {{0, a}};
    // One entry per atlas, naming its first system by radiosity hash and input system hash.
    // Publishing finds the atlas's three textures through that system.
    scene.atlasFirstSystems = {{a, GuidHash(1)}};
    manager.LoadGIData(0, false, runtime.directory.Path());
    EXPECT_EQ(manager.GetSystemCount(), 1u);
    ASSERT_EQ(scene.published.size(), 1u);
    EXPECT_NE(scene.published[0][0], 0);
    EXPECT_EQ(scene.published[0],
              (std::array<int32_t, 3>{manager.GetAtlasTextureForSystem(a, 0), manager.GetAtlasTextureForSystem(a, 1),
                                      manager.GetAtlasTextureForSystem(a, 2)}));

    scene.systems = {{0, a}, {1, b}};
    // The additive load is given only scene 1's handle, and still must not treat scene 0's system
    // as unwanted.
    manager.LoadGIData(1, true, runtime.directory.Path());
    EXPECT_NE(manager.GetSystemByRadiosityHash(a), nullptr) << "the earlier scene's system stays";
    EXPECT_NE(manager.GetSystemByRadiosityHash(b), nullptr);

    // A single load of a scene without GI: every system goes with its data, and an atlas without
    // output is published as missing.
    scene.systems = {};
    LogCapture log;
    // The atlas list still names system a, which this load removes. Publishing therefore finds no
    // texture for it, logs the missing output and hands over three zero ids, keeping one entry per
    // atlas.
    manager.LoadGIData(2, false, runtime.directory.Path());
    EXPECT_EQ(manager.GetSystemCount(), 0u);
    EXPECT_EQ(manager.GetDataStore().FindSystemData(a), nullptr);
    EXPECT_EQ(manager.GetDataStore().FindSystemData(b), nullptr);
    EXPECT_TRUE(log.Contains(("GI output for inputsystem: " + std::string(Hash128ToString(GuidHash(1)).c_str()) + " (" +
                              Hash128ToString(a).c_str() + ") is missing.")
                                 .c_str()));
    EXPECT_EQ(scene.published, (std::vector<std::array<int32_t, 3>>{{0, 0, 0}}));
}

TEST(EnlightenRuntimeManager, AlbedoRendersAreQueuedOncePerSystem)
{
    const Hash128 a = MakeHash(1);
    Runtime runtime({{a, 1}});
    EnlightenRuntimeManager& manager = runtime.manager;
    manager.SyncSystems({a}, true);
    // Renderer 7 belongs to the added system, renderer 8 to guid 5, for which no system was added.
    runtime.scene.renderers = {{7, GuidHash(1)}, {8, GuidHash(5)}};
    // Guid 1 has been in the queue since the system was added, so this returns 1 without a second
    // entry. The result tells whether the mapping knows the renderer, not whether the queue grew.
    EXPECT_EQ(manager.QueueRendererAlbedoUpdate(7), 1);
    EXPECT_EQ(manager.QueueRendererAlbedoUpdate(8), 1);
    EXPECT_EQ(manager.QueueRendererAlbedoUpdate(9), 0) << "not in the mapping";
    manager.QueueAllAlbedoUpdates();
    // Asking for all systems afterwards neither repeats guid 1 nor drops guid 5, and the order of
    // first queueing is kept.
    EXPECT_EQ(manager.GetAlbedoRenderQueue(), (std::vector<Hash128>{GuidHash(1), GuidHash(5)}));
}

// Walks through the lookups the call depends on, failing one at a time, then follows a colour that
// passes them all into the kit.
TEST(EnlightenRuntimeManager, ARenderersEmissiveColourReachesTheKitWithoutAnAlbedoRender)
{
    const Hash128 a = MakeHash(1);
    Runtime runtime({{a, 1}});
    EnlightenRuntimeManager& manager = runtime.manager;
    manager.SyncSystems({a}, true);
    // The scene side knows renderers by address only; these never become engine objects.
    alignas(16) unsigned char wallStorage[16] = {}, otherStorage[16] = {};
    Renderer& wall = *reinterpret_cast<Renderer*>(wallStorage);
    Renderer& other = *reinterpret_cast<Renderer*>(otherStorage);
    const ColorRGBAf colour(0.5f, 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(manager.SetRendererEmissiveColour(other, colour)) << "not in the mapping";
    // The system and its data are found, but the instance 8,8 has no material there; the test
    // system's instance is 7,7.
    runtime.scene.rendererHashes[&other] = {GuidHash(1), a, ToHash128(Geo::GeoGuid{8, 8})};
    EXPECT_FALSE(manager.SetRendererEmissiveColour(other, colour)) << "its material is not the system's";
    // Now the instance would match, but no data is loaded under hash 7.
    runtime.scene.rendererHashes[&other] = {GuidHash(1), MakeHash(7), ToHash128(Geo::GeoGuid{7, 7})};
    EXPECT_FALSE(manager.SetRendererEmissiveColour(other, colour)) << "its system's data is not loaded";
    EXPECT_TRUE(manager.GetAlbedoUpdateQueue().empty());

    runtime.scene.rendererHashes[&wall] = {GuidHash(1), a, ToHash128(Geo::GeoGuid{7, 7})};
    // Adding the system has already queued a render, so the queue is compared with this copy and
    // not with an empty list.
    const std::vector<Hash128> renders = manager.GetAlbedoRenderQueue();
    EXPECT_TRUE(manager.SetRendererEmissiveColour(wall, colour));
    EXPECT_EQ(manager.GetAlbedoUpdateQueue(), (std::vector<Hash128>{GuidHash(1)})) << "queued before returning";
    EXPECT_TRUE(manager.SetRendererEmissiveColour(wall, colour));
    EXPECT_EQ(manager.GetAlbedoUpdateQueue().size(), 1u) << "queued once";
    EXPECT_EQ(manager.GetAlbedoRenderQueue(), renders) << "no render is asked for";

    // The next frame hands the rebuilt buffers to the kit, which lights both points with the
    // colour in linear space.
    manager.Update();
    // The worker takes the new buffers, so its arrays may be read only once it has finished.
    manager.GetUpdateManager()->Flush();
    EXPECT_TRUE(manager.GetAlbedoUpdateQueue().empty());
    auto* system = static_cast<Enlighten::CpuSystem*>(manager.GetSystemByRadiosityHash(a));
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->m_Emission.size(), 2u);
    for (const ColorRGBAf& e : system->m_Emission)
    {
        // The colour is given in gamma space: 0.5 becomes about 0.21, while 1 and 0 are the same
        // in both spaces.
        EXPECT_NEAR(e.r, GammaToLinearSpace(0.5f), 1e-3f);
        EXPECT_NEAR(e.g, 1.0f, 1e-3f);
        EXPECT_NEAR(e.b, 0.0f, 1e-3f);
    }
}

TEST(EnlightenRuntimeManager, AnAlbedoUpdateWithoutItsSystemsDataIsReported)
{
    Runtime runtime({});
    LogCapture log;
    // Guid 5 belongs to no added system, so no radiosity hash is known for it and the message
    // names the zero hash instead of the guid.
    EXPECT_FALSE(runtime.manager.ApplyAlbedo(GuidHash(5)));
    EXPECT_TRUE(log.Contains("Failed to apply albedo. SystemCoreData 00000000000000000000000000000000 not found."));
}

TEST(EnlightenRuntimeManager, TheEnvironmentIsCapturedWhenItsHashChangesAndRemovedWhenItCannotBe)
{
    const Hash128 a = MakeHash(1);
    Runtime runtime({{a, 1}});
    EnlightenRuntimeManager& manager = runtime.manager;
    FakeScene& scene = runtime.scene;
    manager.SyncSystems({a}, true);
    // Flushing after each update finishes its pass before the next frame takes the result. A
    // change therefore needs more than one frame to show in the kit.
    auto frames = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            manager.Update();
            manager.GetUpdateManager()->Flush();
        }
    };
    auto* system = static_cast<Enlighten::CpuSystem*>(manager.GetSystemByRadiosityHash(a));
    ASSERT_NE(system, nullptr);

    frames(2);
    EXPECT_EQ(scene.environmentCaptures, 0) << "a zero hash needs no capture";
    // A white sky fully seen lights the points.
    scene.environmentHash = MakeHash(0xE1);
    scene.environmentColour = {1, 1, 1, 1};
    // Three frames cost one capture because the hash is remembered after the first.
    frames(3);
    EXPECT_EQ(scene.environmentCaptures, 1) << "captured once for the new hash";
    ASSERT_EQ(system->m_Indirect.size(), 2u);
    EXPECT_GT(system->m_Indirect[0].r, 0.9f);
    // Replaces the remembered hash with all ones, which differs from the scene's, so the unchanged
    // sky is captured again.
    manager.InvalidateEnvironment();
    frames(1);
    EXPECT_EQ(scene.environmentCaptures, 2) << "invalidated: captured again";

    // A capture that fails takes the sky away: what is left is the dying bounce.
    scene.environmentHash = MakeHash(0xE2);
    scene.environmentCaptured = false;
    // Light already bounced around takes several passes to fade, hence eight frames. The capture
    // count rises by just one over them, so a failed capture is not tried again until the hash
    // changes.
    frames(8);
    EXPECT_EQ(scene.environmentCaptures, 3);
    EXPECT_LT(system->m_Indirect[0].r, 0.05f);
}

TEST(EnlightenRuntimeManager, LightsThatChangeAreSentAgainUnderANewIdentity)
{
    Runtime runtime({});
    GILightDescription sun;
    sun.instanceID = 1;
    GILightDescription lamp;
    lamp.instanceID = 2;
    lamp.type = GILightDescription::kPoint;
    runtime.scene.lights = {sun, lamp};
    runtime.manager.UpdateLights();
    EXPECT_EQ(runtime.manager.GetLightCount(), 2u);
    // The identity is computed from the light's description, so any later change to the sun would
    // show as a different hash.
    const Hash128 sunIdentity = ComputeLightIdentity(sun);

    // Changing a colour gives the lamp a new identity. The count must stay at 2: it would be 3 if
    // the old identity were left in the kit.
    runtime.scene.lights[1].colour[0] = 0.5f;
    runtime.manager.UpdateLights();
    EXPECT_EQ(runtime.manager.GetLightCount(), 2u) << "the old identity went, the new one came";
    runtime.scene.lights.pop_back();
    runtime.manager.UpdateLights();
    EXPECT_EQ(runtime.manager.GetLightCount(), 1u);
    EXPECT_EQ(ComputeLightIdentity(runtime.scene.lights[0]), sunIdentity);
    runtime.manager.GetUpdateManager()->Flush();
}
} // namespace

// The frame update makes the update manager anew when the CPU share, the irradiance format or
// the lightmaps mode changes, with the thread count of the processors' share.
TEST(EnlightenRuntimeManager, TheFrameUpdateRecreatesTheUpdateManagerWhenItsPropertiesChange)
{
    Runtime runtime({{GuidHash(1), 1}});
    EnlightenRuntimeManager& manager = runtime.manager;
    // Fixes the processor count so that the expected thread counts do not depend on the machine
    // running the test.
    manager.SetProcessorCount(4);
    manager.SyncAll();
    ASSERT_EQ(manager.GetSystemCount(), 1u);
    struct Case
    {
        const char* change;
        int32_t cpuUsage;
        int32_t format;
        int32_t lightmapsMode;
        bool recreates;
        int32_t threads;
    };
    // Threads are the share of the 4 processors, held between 1 and 4: 0 percent still gives 1, 25
    // gives 1, 75 gives 3 and 150 stops at 4. Each row is compared with the manager the row before
    // left behind, so the rows cannot be reordered freely.
    const Case cases[] = {
        {"nothing", 0, EnlightenRuntimeManager::kFormatRGB9e5, 1, false, 1},
        {"a quarter of 4 cores", 25, EnlightenRuntimeManager::kFormatRGB9e5, 1, false, 1},
        {"three quarters of 4 cores", 75, EnlightenRuntimeManager::kFormatRGB9e5, 1, true, 3},
        {"all and more", 150, EnlightenRuntimeManager::kFormatRGB9e5, 1, true, 4},
        {"the irradiance format", 150, EnlightenRuntimeManager::kFormatRGBA32, 1, true, 4},
        {"the lightmaps mode", 150, EnlightenRuntimeManager::kFormatRGBA32, 0, true, 4},
        {"nothing again", 150, EnlightenRuntimeManager::kFormatRGBA32, 0, false, 4},
    };
    for (const Case& c : cases)
    {
        runtime.scene.cpuUsage = c.cpuUsage;
        runtime.scene.lightmapsMode = c.lightmapsMode;
        manager.SetIrradianceFormat(c.format);
        // Asked before Update, which makes the new manager and so settles the difference.
        EXPECT_EQ(manager.NeedsRecreate(), c.recreates) << c.change;
        manager.Update();
        ASSERT_NE(manager.GetUpdateManager(), nullptr) << c.change;
        // Fetched after Update, because a recreation destroys the manager that was there before.
        const Enlighten::UpdateManagerProperties& made = manager.GetUpdateManager()->GetProperties();
        EXPECT_EQ(made.m_ThreadGroup->GetNumThreads(), c.threads) << c.change;
        EXPECT_EQ(made.m_OutputFormat, c.format == EnlightenRuntimeManager::kFormatRGB9e5 ? Enlighten::kOutputRgb9e5
                                                                                          : Enlighten::kOutputRgbm)
            << c.change;
        EXPECT_EQ(made.m_Directional, c.lightmapsMode) << c.change;
        EXPECT_EQ(manager.GetThreadCount(), c.threads) << c.change;
        EXPECT_FALSE(manager.NeedsRecreate()) << c.change;
        // Making the manager removes every system but keeps its data, and the same frame has to
        // add them again from the data store.
        EXPECT_EQ(manager.GetSystemCount(), 1u) << c.change << ": the systems come back";
    }
}

namespace
{
using namespace GIDataTesting;

TEST(EnlightenRuntimeManager, ASystemsAlbedoIsRenderedAtTwiceItsOutputSizeAndReachesTheKit)
{
    const Hash128 a = MakeHash(1);
    for (const bool realtime : {true, false})
    {
        Runtime runtime({{a, 1}});
        EnlightenRuntimeManager& manager = runtime.manager;
        manager.SyncSystems({a}, true);
        FakeScene& scene = runtime.scene;
        scene.realtimeGI = realtime;
        EXPECT_FALSE(manager.RenderSystemAlbedo(GuidHash(1))) << "the mapping has no renderers for it";
        // Two renderers share the system's lightmap space: each is scaled to half its width, the
        // second shifted right by half.
        scene.metaObjects[1] = {GIMetaObject{31, {0.5f, 1, 0, 0}}, GIMetaObject{32, {0.5f, 1, 0.5f, 0}}};
        scene.albedoRenders.clear();
        // As fractions of 255 the channels are 0.2, 0.4 and 0.8. The emission is stored as half
        // floats because its red, 2, lies above what a normalised byte can hold.
        scene.albedoColour = {51, 102, 204, 255};
        scene.emissionColour = {FloatToHalf(2.0f), FloatToHalf(0.5f), 0, FloatToHalf(1.0f)};
        ASSERT_TRUE(manager.RenderSystemAlbedo(GuidHash(1)));

        using Render = FakeScene::RecordedRender;
        // The 2 x 1 output rendered at 4 x 2, dilated once and halved once.
        EXPECT_EQ(scene.albedoRenders, (std::vector<Render>{{4, 2, 1, 1, kGIMetaAlbedo, true, 2}}));
        const std::vector<Render> emissionRenders = {{4, 2, 1, 1, kGIMetaRealtimeEmission, true, 2}};
        // Without realtime GI the emission pass is not rendered at all, and the cleared texture
        // supplies the zeros checked below.
        EXPECT_EQ(scene.emissionRenders, realtime ? emissionRenders : std::vector<Render>{});
        RadiosityData* data = manager.GetDataStore().FindSystemData(a);
        ASSERT_NE(data, nullptr);
        const uint8_t* albedo = data->PeekAlbedoTextureData();
        // The halved image has 2 x 1 texels of four bytes, 8 bytes in all; a uniform colour comes
        // through dilation and halving unchanged.
        EXPECT_EQ(std::vector<uint8_t>(albedo, albedo + 8),
                  (std::vector<uint8_t>{51, 102, 204, 255, 51, 102, 204, 255}));
        const float* colours = data->GetAlbedoBuffer()->Colours();
        EXPECT_NEAR(colours[0], 0.2f, 1e-6f);
        EXPECT_NEAR(colours[2], 0.8f, 1e-6f);
        const float* emission = data->GetEmissiveBuffer()->Colours();
        EXPECT_EQ(emission[0], realtime ? 2.0f : 0.0f) << "emission cleared without realtime GI";
        EXPECT_EQ(emission[1], realtime ? 0.5f : 0.0f);
    }
}

TEST(EnlightenRuntimeManager, TheAlbedoRenderQueueQueuesRenderedSystemsForUpdateAndDropsFailedOnes)
{
    Runtime runtime({{MakeHash(1), 1}, {MakeHash(2), 2}, {MakeHash(3), 3}});
    EnlightenRuntimeManager& manager = runtime.manager;
    manager.SyncSystems({MakeHash(1), MakeHash(2), MakeHash(3)}, true);
    FakeScene& scene = runtime.scene;
    // Systems 1 and 3 get a renderer. System 2 gets none, so its render fails.
    scene.metaObjects[1] = {GIMetaObject{31}};
    scene.metaObjects[3] = {GIMetaObject{33}};
    ASSERT_EQ(manager.GetAlbedoRenderQueue(), (std::vector<Hash128>{GuidHash(1), GuidHash(2), GuidHash(3)}));

    // A 0 ms budget renders exactly one system a call; the clock is read after it.
    EXPECT_FALSE(manager.ProcessAlbedoRenderQueue(0));
    EXPECT_EQ(manager.GetAlbedoUpdateQueue(), (std::vector<Hash128>{GuidHash(1)}));
    // The queue holds guids 2 and 3. Guid 2 fails and leaves without an albedo update, and the
    // result is false because guid 3 still waits.
    EXPECT_FALSE(manager.ProcessAlbedoRenderQueue(0));
    EXPECT_EQ(manager.GetAlbedoRenderQueue(), (std::vector<Hash128>{GuidHash(3)})) << "the failed one is dropped";
    EXPECT_EQ(manager.GetAlbedoUpdateQueue(), (std::vector<Hash128>{GuidHash(1)})) << "and not applied";
    EXPECT_TRUE(manager.ProcessAlbedoRenderQueue(0)) << "the last one empties the queue";
    EXPECT_EQ(manager.GetAlbedoUpdateQueue(), (std::vector<Hash128>{GuidHash(1), GuidHash(3)}));

    // The clock moves 1 ms a read: a 2 ms budget takes two systems.
    manager.QueueAllAlbedoUpdates();
    EXPECT_FALSE(manager.ProcessAlbedoRenderQueue(2));
    EXPECT_EQ(manager.GetAlbedoRenderQueue(), (std::vector<Hash128>{GuidHash(3)}));
    // Guid 1 was rendered a second time while its earlier update was still waiting, and guid 2
    // failed again, so the queue still holds just guids 1 and 3.
    EXPECT_EQ(manager.GetAlbedoUpdateQueue().size(), 2u) << "each system is queued once";
}

TEST(EnlightenRuntimeManager, AnOverrunningAlbedoQueueHoldsTheUpdateBackUntilItsFifthFrameUnlessItShrinks)
{
    Runtime runtime(Runtime::SystemsUpTo(4));
    // The clock runs so fast that one render uses up a frame's whole budget.
    runtime.SyncWithRushingClock(4);
    EnlightenRuntimeManager& manager = runtime.manager;

    // Each frame renders one system of the queue; whether the rest of the update ran shows in
    // an environment capture (the stored hash is invalidated before every frame).
    struct Frame
    {
        bool refill; // every system queued again before the frame
        bool runs;
        int overruns;
    };
    // The overruns column is the count after the frame. Frame 4 lets the update through and resets
    // it to 0. The last frame runs the update because nothing is left to render, and leaves the
    // count at 2, since only an update that goes ahead despite an overrun clears it.
    const std::vector<Frame> frames = {
        {false, false, 1}, // 4 queued, none before: not shrinking
        {false, false, 2}, // 3 after 4: shrinking
        {true, false, 3},  // 4 after 3
        {true, false, 4},  // 4 after 4
        {true, true, 0},   // the fifth overrun without shrinking lets the update through
        {false, false, 1}, // 3 after 4
        {false, false, 2}, // 2 after 3
        {false, true, 2},  // the last system empties the queue: no overrun
    };
    for (size_t i = 0; i < frames.size(); ++i)
    {
        if (frames[i].refill)
            manager.QueueAllAlbedoUpdates();
        manager.InvalidateEnvironment();
        const int before = runtime.scene.environmentCaptures;
        manager.Update();
        manager.GetUpdateManager()->Flush();
        EXPECT_EQ(runtime.scene.environmentCaptures - before, frames[i].runs ? 1 : 0) << "frame " << i;
        EXPECT_EQ(manager.GetAlbedoOverrunCount(), frames[i].overruns) << "frame " << i;
    }
    // After each frame 3, 2, 3, 3, 3, 2, 1 and 0 systems are left, each refill having brought the
    // queue back to 4.
    EXPECT_TRUE(manager.GetAlbedoRenderQueue().empty());
}
} // namespace

namespace
{
using namespace GIDataTesting;

TEST(EnlightenRuntimeManager, AFinishedSceneLoadEndsTheSuspensionEvenWithoutGIToPreload)
{
    const Hash128 a = MakeHash(1);
    Runtime runtime({{a, 1}}, false);
    EnlightenRuntimeManager& manager = runtime.manager;
    manager.SuspendForSceneLoad();
    EXPECT_TRUE(manager.IsSuspended());
    // Scene 3 has no systems in the mapping, yet the call must still end the suspension, or the
    // frame update would stay stopped after the load.
    manager.LoadSceneGI(3, 0);
    EXPECT_FALSE(manager.IsSuspended());
    EXPECT_EQ(manager.GetUpdateManager(), nullptr) << "no worker for scenes without GI";

    // A scene with GI starts the worker; a single load of one without GI then drops its system.
    runtime.scene.systems = {{4, a}};
    // The update manager is made on demand by the first load that finds a system to add.
    manager.LoadSceneGI(4, 0);
    EXPECT_NE(manager.GetUpdateManager(), nullptr);
    EXPECT_EQ(manager.GetSystemCount(), 1u);
    runtime.scene.systems = {};
    manager.LoadSceneGI(5, 0);
    EXPECT_EQ(manager.GetSystemCount(), 0u);
}
} // namespace
