/*
 * Checks the data store, the buffers made from its records, the GPU texture wrapper and the
 * identifier set. The store tests write real chunk files into a temporary folder, load them
 * through the loading loops or the store's own methods, and then look at what is held, committed
 * and logged. GIKit is the first local in each test that needs the kit, so it is destroyed last,
 * after the store and its records; its allocator then checks that nothing leaked.
 */
#include "Runtime/GI/Enlighten/GIDataStore.h"

#include "Runtime/GI/Enlighten/GIDataLoading.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/VorunGPUTexture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace GIDataTesting;

// Takes two systems through the whole life cycle: a goes because it is not wanted, b because it is
// no longer registered.
TEST(GIDataStore, SystemsLoadCommitAndUnload)
{
    GIKit kit;
    ScopedTemporaryDirectory directory;
    const std::string folder = directory.Path();
    const Hash128 a = MakeHash(1), b = MakeHash(2);
    WriteSystemFiles(folder, a, SmallSystem());
    WriteSystemFiles(folder, b, SmallSystem());
    GIDataStore store;
    EXPECT_GE(LoadSystemsData(store, folder, {a, b}, kGILoadWithoutLimit), 0);
    RadiosityData* data = store.FindSystemData(a);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->inputWorkspace, nullptr);
    EXPECT_NE(data->visibilityData, nullptr);
    EXPECT_NE(data->systemCore, nullptr);
    EXPECT_NE(data->materialData, nullptr);
    EXPECT_NE(data->rgbxTexture, nullptr);
    EXPECT_NE(data->floatImage, nullptr);
    EXPECT_EQ(store.FindInputWorkspace(b), store.FindSystemData(b)->inputWorkspace);
    // The chunks can be found straight after loading, but the committed set stays empty until
    // CommitLoaded.
    EXPECT_EQ(store.GetCommittedSystems().Size(), 0u) << "loaded, not yet committed";
    store.CommitLoaded();
    EXPECT_EQ(store.GetCommittedSystems().Size(), 2u);

    HashedGuidSet wanted;
    wanted.Append(b);
    store.UnloadUnwanted(wanted);
    EXPECT_EQ(store.FindSystemData(a), nullptr);
    EXPECT_NE(store.FindSystemData(b), nullptr);
    // The predicate answers false for b alone, which is the one system left, so the store ends up
    // empty.
    store.UnloadUnregistered([&](const Hash128& id) { return !(id == b); });
    EXPECT_EQ(store.FindSystemData(b), nullptr);
    EXPECT_EQ(store.GetCommittedSystems().Size(), 0u);
}

TEST(GIDataStore, ASystemWithAMissingChunkIsReportedAndHeldNoPartlyLoadedCore)
{
    GIKit kit;
    ScopedTemporaryDirectory directory;
    const std::string folder = directory.Path();
    struct Case
    {
        const char* missing;
        bool heldAfter;
    };
    // The first three cases lack a chunk that LoadSystemCore needs. Without "iws" the core still
    // loads with its texture and image, so the system is held although the failure is logged.
    for (const Case c : {Case{"ecm", false}, Case{"rgb", false}, Case{"rsc", false}, Case{"iws", true}})
    {
        // The first two letters of the tag give each case its own hash: "rgb" and "rsc" share the
        // first letter and differ in the second. The cases share one folder, so a common hash
        // would let one case find the chunk another had written.
        const Hash128 id = MakeHash(uint8_t(c.missing[0]), uint8_t(c.missing[1]));
        WriteSystemFiles(folder, id, SmallSystem(), {c.missing});
        GIDataStore store;
        LogCapture log;
        EXPECT_GE(LoadSystemsData(store, folder, {id}, kGILoadWithoutLimit), 0);
        const std::string message =
            "Failed loading Enlighten system data for hash: 0x" + std::string(Hash128ToString(id).c_str());
        EXPECT_TRUE(log.Contains(message.c_str())) << c.missing;
        EXPECT_EQ(store.HoldsSystem(id), c.heldAfter) << c.missing;
        RadiosityData* data = store.FindSystemData(id);
        // An entry may remain when "rsc" is missing, because chunks read separately from the core
        // are not undone; it must just have no core.
        if (!c.heldAfter && data != nullptr)
        {
            EXPECT_EQ(data->systemCore, nullptr) << c.missing << ": no core without its texture and image";
        }
    }
}

TEST(GIDataStore, ABudgetSpentStopsTheLoopUntilTheNextCall)
{
    GIKit kit;
    ScopedTemporaryDirectory directory;
    const std::string folder = directory.Path();
    const GIHashSet systems = {MakeHash(1), MakeHash(2), MakeHash(3)};
    for (const Hash128& id : systems)
        WriteSystemFiles(folder, id, SmallSystem());
    GIDataStore store;
    // A budget of 0 still lets one system load, so repeated calls make progress. The first call
    // loads system 1 and returns -1, the second passes over it and loads system 2, and the
    // unlimited call finishes with system 3.
    EXPECT_EQ(LoadSystemsData(store, folder, systems, 0), -1);
    EXPECT_TRUE(store.HoldsSystem(MakeHash(1)));
    EXPECT_FALSE(store.HoldsSystem(MakeHash(2))) << "stopped after the first system";
    EXPECT_EQ(LoadSystemsData(store, folder, systems, 0), -1);
    EXPECT_TRUE(store.HoldsSystem(MakeHash(2)));
    EXPECT_GE(LoadSystemsData(store, folder, systems, kGILoadWithoutLimit), 0);
    EXPECT_TRUE(store.HoldsSystem(MakeHash(3)));
}

TEST(GIDataStore, ProbeSetsLoadWithTheirPositionsOrNotAtAll)
{
    GIKit kit;
    ScopedTemporaryDirectory directory;
    const std::string folder = directory.Path();
    const Hash128 whole = MakeHash(5), noPositions = MakeHash(6);
    WriteProbeSetFiles(folder, whole, 8);
    WriteProbeSetFiles(folder, noPositions, 8, false);
    GIDataStore store;
    LogCapture log;
    // The set without positions fails on its own: the call still returns a non-negative result and
    // the other set is loaded.
    EXPECT_GE(LoadProbeSetsData(store, folder, {whole, noPositions}, kGILoadWithoutLimit), 0);
    ProbeSetData* data = store.FindProbeSetData(whole);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->positions, nullptr);
    EXPECT_EQ(data->positions->size(), 8u);
    // The helper writes probe i at (i, 0, 0), so probe 3 has x = 3.
    EXPECT_EQ((*data->positions)[3].x, 3.0f);
    EXPECT_EQ(data->probeSetCore->m_Header.m_ProbeCount, 8);
    EXPECT_EQ(store.FindProbeSetData(noPositions), nullptr) << "a probe set without positions is unloaded";
    EXPECT_EQ(log.GetCount(), 1u) << "the missing file";
    store.CommitLoaded();
    // An empty wanted set makes every committed probe set unwanted.
    HashedGuidSet none;
    store.UnloadUnwantedProbeSets(none);
    EXPECT_EQ(store.FindProbeSetData(whole), nullptr);
}

TEST(RadiosityData, BuffersAreMadeOnFirstUseOnceTheirChunksAreThere)
{
    GIKit kit;
    ScopedTemporaryDirectory directory;
    const std::string folder = directory.Path();
    const Hash128 id = MakeHash(7);
    WriteSystemFiles(folder, id, SmallSystem());
    GIDataStore store;
    // Loaded directly rather than through LoadSystemsData, so that the material data can be held
    // back until after the first buffer request.
    ASSERT_TRUE(store.LoadInputWorkspace(folder, id));
    ASSERT_TRUE(store.LoadSystemCore(folder, id));
    RadiosityData* data = store.FindSystemData(id);
    EXPECT_EQ(data->GetAlbedoBuffer(), nullptr) << "no material data yet";
    EXPECT_EQ(data->PeekAlbedoTextureData(), nullptr);
    EXPECT_EQ(data->dynamicMaterialWorkspace, nullptr);
    ASSERT_TRUE(store.LoadMaterialData(folder, id));
    // This one request also makes the emissive buffer, both textures' data and the material
    // workspace, as the checks below show.
    ASSERT_NE(data->GetAlbedoBuffer(), nullptr);
    EXPECT_NE(data->PeekAlbedoTextureData(), nullptr);
    EXPECT_NE(data->PeekEmissiveTextureData(), nullptr);
    EXPECT_NE(data->dynamicMaterialWorkspace, nullptr);
    EXPECT_NE(data->emissiveBuffer, nullptr);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(data->GetTextureSize(width, height));
    EXPECT_EQ(width, 2);
    // Four bytes a texel, so this is the last byte of the last texel; for 2 x 1 texels it is index
    // 7.
    EXPECT_EQ(data->PeekAlbedoTextureData()[width * height * 4 - 1], 0) << "zero-filled";

    // A 0 x 0 albedo texture still gets its (empty) texture data.
    data->systemCore->m_Header.m_AlbedoWidth = 0;
    data->systemCore->m_Header.m_AlbedoHeight = 0;
    // Destroyed here and again by UnloadSystem, so Destroy must leave a record that can take a
    // second call.
    data->Destroy();
    store.UnloadSystem(id);
    RadiosityData empty;
    GIDataFileWriter::SystemRecords records(SmallSystem());
    records.m_Core.m_Header.m_AlbedoWidth = 0;
    records.m_Core.m_Header.m_AlbedoHeight = 0;
    // The record only borrows these pointers; they must be taken out again before Destroy, which
    // would otherwise free memory it does not own.
    empty.systemCore = &records.m_Core;
    empty.inputWorkspace = &records.m_Workspace;
    empty.materialData = &records.m_Materials;
    EXPECT_NE(empty.GetEmissiveTextureData(), nullptr);
    EXPECT_NE(empty.GetAlbedoBuffer(), nullptr);
    // The records belong to the test; only the buffers are freed.
    empty.systemCore = nullptr;
    empty.inputWorkspace = nullptr;
    empty.materialData = nullptr;
    empty.Destroy();
}

TEST(VorunGPUTexture, TheTextureOwnsItsUpdaterAndMatchesOnlyItsFormat)
{
    GIKit kit;
    uint8_t texels[64];
    VorunGPUTextureUpdater* updater = CreateGPUTextureUpdater(5, 32, texels, 8, 2, 1, 0);
    ASSERT_NE(updater, nullptr);
    VorunGPUTexture* texture = CreateGPUTexture(updater);
    ASSERT_NE(texture, nullptr);
    // The updater keeps the caller's pointer and makes no copy, so the texels must stay alive as
    // long as it uses them.
    EXPECT_EQ(texture->GetUpdater()->GetData(), texels);
    EXPECT_EQ(texture->GetUpdater()->GetRowPitch(), 32);
    for (auto [format, matches] : {std::pair{5, true}, std::pair{6, false}, std::pair{22, false}})
        EXPECT_EQ(updater->IsFormat(format), matches) << format;
    EXPECT_EQ(CreateGPUTexture(nullptr), nullptr);
    // One Release frees both objects; the updater must not be used or released separately
    // afterwards.
    texture->Release();
    EXPECT_EQ(kit.allocator.Live(), 0) << "the texture released its updater";
}

TEST(HashedGuidSet, TheDigestDependsOnTheIdentifiersOnly)
{
    HashedGuidSet a, b;
    EXPECT_EQ(a.GetDigest(), GuidDigest{}) << "empty";
    // Set a gets 1, 2, 1 and set b gets 2, 1: different histories with the same two identifiers.
    a.Append(MakeHash(1));
    a.Append(MakeHash(2));
    a.Append(MakeHash(1));
    b.Append(MakeHash(2));
    b.Append(MakeHash(1));
    EXPECT_EQ(a.Size(), 2u) << "one entry per identifier";
    EXPECT_EQ(a.GetDigest(), b.GetDigest()) << "order and repeats do not count";
    b.Append(MakeHash(3));
    EXPECT_FALSE(a.GetDigest() == b.GetDigest());
    const std::vector<Hash128> extra = GuidsNotIn(b, a);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0], MakeHash(3));
    // Remove tells whether the identifier was there, so the second call returns false.
    EXPECT_TRUE(b.Remove(MakeHash(3)));
    EXPECT_FALSE(b.Remove(MakeHash(3)));
    EXPECT_TRUE(GuidsNotIn(b, a).empty());
    // Identifiers order by their 64-bit halves: byte 7 outweighs byte 0.
    Hash128 low = MakeHash(0xFF), high = MakeHash(0x00);
    // Read as a little-endian number, the first half of low is 0x17161514131211FF and that of high
    // is 0xFF16151413121100, so low comes first. Comparing byte by byte from byte 0 would give the
    // opposite order.
    high.bytes[7] = 0xFF;
    EXPECT_TRUE(GuidLess(low, high));
}
} // namespace
