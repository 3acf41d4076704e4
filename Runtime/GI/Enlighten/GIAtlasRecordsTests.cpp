/*
 * Checks the worker thread count for a table of inputs, then drives two systems that share one
 * atlas through a manager to check use counting and upload marking. The fixture places both
 * systems under one hash and logs the ids given to the destroy callback, so a test can compare
 * exactly what was freed and in which order. Queued solves and removals show in the record only
 * after the manager's later Flush and Update calls, so the checks depend on that sequence.
 */
#include "Runtime/GI/Enlighten/GIAtlasRecords.h"

#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/GIThreadCount.h"
#include "Runtime/GI/Enlighten/VorunGPUTexture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace GIDataTesting;

TEST(GIThreadCount, TheShareOfTheCoresWithAtLeastOneThread)
{
    struct Case
    {
        int cores, percent, threads;
    };
    // 8 cores at 25 percent give 2 and 6 at 50 give 3; 150 percent is capped at all 4 cores, while
    // 0 and -10 percent still give one thread.
    for (const Case c : {Case{4, 25, 1}, Case{4, 75, 3}, Case{4, 100, 4}, Case{4, 150, 4}, Case{4, 0, 1},
                         Case{4, -10, 1}, Case{8, 25, 2}, Case{1, 100, 1}, Case{6, 50, 3}})
        EXPECT_EQ(ComputeGIWorkerThreadCount(c.cores, c.percent), c.threads) << c.cores << " cores, " << c.percent;
}

// Two systems of one atlas, made by the engine's manager with their output textures.
struct TwoSystemsOneAtlas
{
    TwoSystemsOneAtlas()
        : first(Described({1, 1})), second(Described({2, 2})), atlases([this](int32_t id) { destroyed.push_back(id); }),
          texels(size_t(64) * 4, 0)
    {
        manager = CreateHLRTManager({});
        for (GIDataFileWriter::SystemRecords* records : {&first, &second})
        {
            auto* system = static_cast<AtlasedSystem*>(manager->CreateSystemForData(records->Inputs()));
            // Both turns of the loop use the same hash, so they share one record whose users go
            // from 1 to 2. Its third texture id stays 0, which release skips.
            GIAtlasRecord& record = atlases.AddSystemUser(MakeHash(0xA7));
            record.textureIds[0] = 101;
            record.textureIds[1] = 102;
            system->SetAtlasRecord(&record);
            Enlighten::IGpuTexture* irradiance =
                CreateGPUTexture(CreateGPUTextureUpdater(Enlighten::kOutputRgb9e5, 32, texels.data(), 2, 1, 1, 0));
            // The null second output leaves both systems without a directional texture, which the
            // upload test relies on.
            Enlighten::IGpuTexture* outputs[2] = {irradiance, nullptr};
            Enlighten::SystemSolutionSpace* space =
                manager->AllocateSystemSolutionSpace(&records->m_Core, outputs, Enlighten::kOutputRgb9e5);
            system->SetSolutionSpaces(space);
            system->SetOutputTextures(irradiance, nullptr);
            spaces.push_back(space);
            // GoogleTest's ASSERT macros return from the function and cannot be used in a
            // constructor, hence EXPECT.
            EXPECT_TRUE(manager->QueueSystemAddition(system));
            systems.push_back(system);
        }
    }
    // The body runs before the members are destroyed, so the manager is released while the atlas
    // records its systems point to still exist.
    ~TwoSystemsOneAtlas() { manager->Release(); }

    static GIDataFileWriter::SystemDescription Described(Geo::GeoGuid id)
    {
        GIDataFileWriter::SystemDescription d = SmallSystem();
        d.id = id;
        return d;
    }
    // Takes system i out, after which the record has one user less. The vectors keep their
    // entries, so the other indices stay valid, but each index may be removed only once.
    void Remove(size_t i)
    {
        manager->QueueSystemRemoval(systems[i]->GetId());
        manager->ReleaseSystemSolutionSpaces(&spaces[i], 1);
        manager->Flush();
        manager->ReleasePendingObjects();
    }

    GIKit kit;
    GIDataFileWriter::SystemRecords first, second;
    // Declared before atlases so that it outlives it: the destructor of atlases can still call the
    // lambda that appends here.
    std::vector<int32_t> destroyed;
    GIAtlasRecords atlases;
    std::vector<uint8_t> texels;
    HLRTManager* manager;
    std::vector<AtlasedSystem*> systems;
    std::vector<Enlighten::SystemSolutionSpace*> spaces;
};

TEST(GIAtlasRecords, EachSystemCountsOnceAndTheAtlasGoesWithTheLast)
{
    TwoSystemsOneAtlas scene;
    GIAtlasRecord* record = scene.atlases.Find(MakeHash(0xA7));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->users, 2) << "two systems, each with two outputs, are two users";

    LogCapture log;
    scene.atlases.ReleaseAtlasRecord(*record);
    EXPECT_TRUE(log.Contains("Attempting to release atlas texture that is in use. Cannot release texture."));
    EXPECT_TRUE(scene.destroyed.empty());

    scene.Remove(0);
    EXPECT_EQ(record->users, 1);
    scene.atlases.FreeUnused();
    EXPECT_EQ(scene.atlases.Size(), 1u) << "still used";
    scene.Remove(1);
    EXPECT_EQ(record->users, 0);
    // This erases the map entry and leaves the record pointer dangling, so the checks after it
    // look only at Size and destroyed.
    scene.atlases.FreeUnused();
    EXPECT_EQ(scene.atlases.Size(), 0u);
    EXPECT_EQ(scene.destroyed, (std::vector<int32_t>{101, 102}));
}

TEST(GIAtlasRecords, ASolvedSystemMarksItsAtlasOutputsForUpload)
{
    TwoSystemsOneAtlas scene;
    GIAtlasRecord* record = scene.atlases.Find(MakeHash(0xA7));
    // One pass solves; the pass the second update queues finds nothing due.
    scene.manager->QueueUpdateCounterForAll(1);
    scene.manager->Update();
    scene.manager->Flush();
    EXPECT_EQ(record->pendingUpload[0], 0) << "taken by the next update";
    scene.manager->Update();
    EXPECT_EQ(record->pendingUpload[0], 1);
    // Both slots are marked pending although only slot 0 got data; the written flags tell them
    // apart.
    EXPECT_EQ(record->pendingUpload[1], 1);
    EXPECT_EQ(record->written[0], 1) << "the irradiance was written";
    EXPECT_EQ(record->written[1], 0) << "no directional output";
    EXPECT_FALSE(scene.spaces[0]->HasNewSolution()) << "the solution was completed";
    scene.manager->Flush();
    scene.Remove(0);
    scene.Remove(1);
}
} // namespace
