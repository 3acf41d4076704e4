/*
 * Drives the update manager from the main thread and checks what reaches the texture, the probe
 * sets' counters and the allocator. RoomFixture owns a manager with one system, and a pass there
 * is an Update followed by a Flush, so its results are complete before a test reads them. Gate and
 * WaitCommand park the worker inside a command, which lets a test count the passes queued behind
 * it. The records and textures belong to the tests and have to outlast the worker's use of them,
 * which decides the order of removal, flush and release.
 */
#include "Platform/Enlighten/EnlightenUpdateManager.h"

#include "Platform/Enlighten/EnlightenDebug.h"
#include "Platform/Enlighten/EnlightenTestSupport.h"
#include "Runtime/Image/PixelAccess.h"
#include "Tools/DataWriter/GIData/GIPrecomputedRecords.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Enlighten
{
namespace
{
using namespace Testing;
using namespace GIDataFileWriter;

// A thread group over plain threads, counting the kit's calls.
class TestThreadGroup : public IThreadGroup
{
  public:
    explicit TestThreadGroup(int threads) : m_Count(threads) {}
    void Release() override { ++m_Released; }
    void CreateThreads() override { ++m_Created; }
    void DestroyThreads() override { ++m_Destroyed; }
    // A count below 1 would make the worker solve alone and never call Execute.
    int32_t GetNumThreads() const override { return m_Count; }
    // Returns only after every thread is joined. The worker reuses its job state for the next
    // phase, so no task may still be running by then.
    void Execute(TaskProcessor* tasks, const char* label) override
    {
        m_Phases.emplace_back(label);
        std::vector<std::thread> threads;
        for (int i = 0; i < m_Count; ++i)
            threads.emplace_back([task = tasks[i]] { RunTask(task); });
        for (std::thread& t : threads)
            t.join();
    }

    int m_Count;
    // Written by the kit's worker thread; read after the manager is gone.
    int m_Created = 0, m_Destroyed = 0, m_Released = 0;
    std::vector<std::string> m_Phases;
};

// Keeps the worker inside a command until opened.
class Gate
{
  public:
    // The predicate lets a Wait that comes after Open pass at once; the gate never closes again.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Condition.wait(lock, [&] { return m_Open; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Condition.notify_all();
    }

  private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Open = false;
};

// Commands run in order, so everything queued after this one stays in the ring until the gate
// opens. The gate is held by reference and must live until the command has run, which the tests
// ensure by flushing.
class WaitCommand : public Command
{
  public:
    explicit WaitCommand(Gate& gate) : m_Gate(gate) {}
    void Execute(CpuWorker&) override { m_Gate.Wait(); }

  private:
    Gate& m_Gate;
};

// A row of floor points under a red wall point, seeing it through the form factors.
SystemDescription Room(int floorPoints)
{
    // Point 0 is the wall at x = 0 and points 1 to floorPoints are the floor at x = 1, 2 and so
    // on. The wall is pushed last into outputTexels, so texel 0 shows floor point 1 and the last
    // texel shows the wall.
    SystemDescription d;
    d.points.push_back({{0, 1, 0}, {1, 0, 0}, {255, 0, 0, 255}});
    std::vector<FormFactorEntry> wallSees;
    d.formFactors.resize(size_t(floorPoints) + 1);
    for (int i = 1; i <= floorPoints; ++i)
    {
        d.points.push_back({{float(i), 0, 0}, {0, 1, 0}, {255, 255, 255, 255}});
        // The floor's view of the wall shrinks with distance: 0.4 at point 1, 0.1 at point 4.
        d.formFactors[size_t(i)] = {{0, 0.4f / float(i)}};
        // Dividing by the count keeps the wall's factors at a sum of 0.5 for any number of floor
        // points.
        wallSees.push_back({uint32_t(i), 0.5f / float(floorPoints)});
        d.outputTexels.push_back(i);
    }
    d.formFactors[0] = wallSees;
    d.outputTexels.push_back(0);
    d.outputWidth = floorPoints + 1;
    d.outputHeight = 1;
    // With no sky visible from any point, the outputs depend on the lights alone.
    d.skyVisibility.assign(size_t(floorPoints) + 1, 0.0f);
    return d;
}

// The number fills both halves of the identity, so Arguments(1) names the light that is removed as
// {1, 1}.
LightUpdateArguments Arguments(uint64_t identity) { return {{identity, identity}, {1, 1}, {0, 1}}; }

// The direction has unit length (0.36 + 0.64 = 1) and runs down and along +x. The floor, facing
// +y, gets 0.8 of the intensity; the wall, facing +x, is turned away from the sun, so red reaches
// the floor only after light has gone from floor to wall and back.
DirectionalLight Sun(float intensity)
{
    return DirectionalLight{
        {kLightDirectional, 0, {}, 0}, {0.6f, -0.8f, 0, 0}, {intensity, intensity, intensity, 1}, -1, {}};
}

UpdateManagerWorkerProperties Properties(int32_t inFlight, float bounceScale)
{
    UpdateManagerWorkerProperties p;
    p.m_MaxSolvesInFlight = inFlight;
    p.m_BounceScale = bounceScale;
    return p;
}

// A manager with one room system writing to a texture; its passes run one at a time.
struct RoomFixture
{
    explicit RoomFixture(IThreadGroup* group = nullptr, int floorPoints = 4)
        : records(Room(floorPoints)), texture(kOutputRgb9e5, floorPoints + 1, 1, (floorPoints + 1) * 4)
    {
        UpdateManagerProperties properties;
        properties.m_ThreadGroup = group;
        manager = CreateMultithreadCpuUpdateManager(properties);
        system = manager->CreateSystemForData(records.Inputs());
        IGpuTexture* outputs[2] = {&texture, nullptr};
        space = manager->AllocateSystemSolutionSpace(&records.m_Core, outputs, kOutputRgb9e5);
        // Set before the system is queued, while the worker cannot see the system yet.
        system->SetSolutionSpaces(space);
        EXPECT_TRUE(manager->QueueSystemAddition(system));
        manager->QueueWorkerProperties(Properties(1, 1.0f));
    }
    // The removal is queued ahead of the space's release, so the worker has let go of the system
    // before its space is freed. Release then runs what is still queued.
    ~RoomFixture()
    {
        manager->QueueSystemRemoval(system->GetId());
        manager->ReleaseSystemSolutionSpaces(&space, 1);
        manager->Release();
    }
    // Runs passes one after the other.
    void Passes(int count)
    {
        // The flush ends each pass before the next Update. Without it an Update could find the one
        // allowed pass still in flight and queue nothing, and fewer than count passes would run.
        for (int i = 0; i < count; ++i)
        {
            manager->Update();
            manager->Flush();
        }
    }
    ColorRGBAf Texel(int x)
    {
        // The worker writes the texture under this mutex, so a texel is never read half way
        // through an output.
        std::lock_guard<std::mutex> lock(space->GetOutputMutex());
        return UnpackRGB9E5(texture.Texel(x, 0));
    }

    // The records and the texture are destroyed after the destructor's body has released the
    // manager, so the worker thread is gone by then.
    SystemRecords records;
    VectorTexture texture;
    MultithreadCpuUpdateManager* manager;
    BaseSystem* system;
    SystemSolutionSpace* space;
};

TEST(EnlightenUpdateManager, LightChangesReachTheOutputsThroughTheWorker)
{
    ScopedKitAllocator allocator;
    RoomFixture room;
    room.manager->QueueLightUpdate(Sun(1.0f), Arguments(1));
    room.Passes(3);
    ASSERT_TRUE(room.space->HasNewSolution());
    EXPECT_TRUE(room.space->GetOutputWritten(false));
    room.space->CompleteSolution();
    EXPECT_FALSE(room.space->HasNewSolution());
    const ColorRGBAf nearWall = room.Texel(0);
    EXPECT_GT(nearWall.r, 0.01f) << "red bounce beside the wall";
    // The sun is white and lights the floor directly, yet green must stay under 1% of red: the
    // output holds bounced light only, and the wall reflects nothing but red.
    EXPECT_LT(nearWall.g, nearWall.r * 0.01f);
    EXPECT_GT(nearWall.r, room.Texel(3).r) << "less far from the wall";

    // Without its light the bounce fades within a bounded number of passes.
    room.manager->QueueRemoveLight({1, 1});
    // By the form factors a round trip between wall and floor keeps about a tenth: (0.4 + 0.2 +
    // 0.133 + 0.1) * 0.125 = 0.104. Three trips bring the light well under the 1% checked here.
    room.Passes(8);
    EXPECT_LT(room.Texel(0).r, nearWall.r * 0.01f);

    room.manager->QueueLightUpdate(Sun(1.0f), Arguments(2));
    room.manager->QueueWorkerProperties(Properties(1, 0.0f));
    room.Passes(3);
    EXPECT_EQ(room.Texel(0).r, 0.0f) << "bounce scale 0";
}

TEST(EnlightenUpdateManager, NoPassIsQueuedWhileTheWorkerIsSaturated)
{
    ScopedKitAllocator allocator;
    RoomFixture room;
    ProbeSetDescription d;
    d.systems = {room.system->GetId()};
    d.gather = {{ProbeGatherEntry{0, 0, {-1, 0, 0}, 0.2f}}};
    // Declared after the room and so destroyed before it, while the manager still runs. That is
    // why the set is removed and flushed at the end of the test.
    ProbeSetRecords probeRecords(d);
    BaseProbeSet* probeSet = room.manager->AllocateProbeSet(&probeRecords.m_Core);
    ASSERT_NE(probeSet, nullptr);
    ASSERT_TRUE(room.manager->QueueProbeSetAddition(probeSet));
    room.manager->Flush();

    Gate gate;
    room.manager->EnqueueCommand<WaitCommand>(gate);
    // A waiting command is not a solve pass, so it does not count towards saturation.
    EXPECT_FALSE(room.manager->IsSaturated());
    room.manager->Update();
    EXPECT_TRUE(room.manager->IsSaturated());
    // The first pass is still behind the gate, so these two updates queue nothing.
    room.manager->Update();
    room.manager->Update();
    gate.Open();
    room.manager->Flush();
    EXPECT_EQ(probeSet->GetUpdateCounter(), 1) << "one pass ran of three updates";
    EXPECT_FALSE(room.manager->IsSaturated());

    room.manager->QueueWorkerProperties(Properties(2, 1.0f));
    Gate second;
    room.manager->EnqueueCommand<WaitCommand>(second);
    // With a limit of two, the first two updates queue a pass and the third does not, taking the
    // count from 1 to 3.
    room.manager->Update();
    room.manager->Update();
    room.manager->Update();
    second.Open();
    room.manager->Flush();
    EXPECT_EQ(probeSet->GetUpdateCounter(), 3) << "two passes in flight allowed";

    // The worker reads the set's records until it has removed it: done before they go.
    room.manager->QueueProbeSetRemoval(probeSet->GetId());
    room.manager->Flush();
}

TEST(EnlightenUpdateManager, UpdateCountersDecideWhichPassesSolve)
{
    ScopedKitAllocator allocator;
    RoomFixture room;
    ProbeSetDescription d;
    d.systems = {room.system->GetId()};
    d.gather = {{}};
    ProbeSetRecords probeRecords(d);
    BaseProbeSet* probeSet = room.manager->AllocateProbeSet(&probeRecords.m_Core);
    ASSERT_TRUE(room.manager->QueueProbeSetAddition(probeSet));
    struct Case
    {
        int32_t counter;
        int passes;
        int expectedSolves;
    };
    int total = 0;
    // The set's own count is never reset, so the expected totals add up: 3 after the unlimited
    // case, still 3 after the zero case, 5 after the case that stops two passes into five.
    for (const Case c : {Case{-1, 3, 3}, Case{0, 3, 0}, Case{2, 5, 2}})
    {
        room.manager->QueueUpdateCounterForAll(c.counter);
        room.Passes(c.passes);
        total += c.expectedSolves;
        EXPECT_EQ(probeSet->GetUpdateCounter(), total) << c.counter;
    }
    // The worker reads the set's records until it has removed it: done before they go.
    room.manager->QueueProbeSetRemoval(probeSet->GetId());
    room.manager->Flush();
}

TEST(EnlightenUpdateManager, AThreadGroupGivesTheSameBitsAsTheWorkerAlone)
{
    ScopedKitAllocator allocator;
    std::vector<uint8_t> alone, grouped;
    TestThreadGroup group(3);
    for (IThreadGroup* g : {static_cast<IThreadGroup*>(nullptr), static_cast<IThreadGroup*>(&group)})
    {
        // Lives for one turn of the loop, so the manager has released the group before its counts
        // are read below.
        RoomFixture room(g, 64);
        room.manager->QueueLightUpdate(Sun(2.0f), Arguments(1));
        // One system makes one job a pass: one of the three threads solves it and the others find
        // none left.
        room.Passes(4);
        std::lock_guard<std::mutex> lock(room.space->GetOutputMutex());
        (g == nullptr ? alone : grouped) = room.texture.m_Texels;
    }
    EXPECT_EQ(alone, grouped);
    EXPECT_EQ(group.m_Created, 1);
    EXPECT_EQ(group.m_Destroyed, 1);
    EXPECT_EQ(group.m_Released, 1);
    EXPECT_EQ(group.m_Phases, std::vector<std::string>(4, "Enlighten Solvers"))
        << "one phase per pass: the system; no probe sets";
}

TEST(EnlightenUpdateManager, AdditionsAreRefusedAndRemovedObjectsFreed)
{
    ScopedKitAllocator allocator;
    SystemRecords records(Room(2));
    UpdateManagerProperties properties;
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(properties);
    // Taken once the manager exists, so the later comparison covers only what is made from here
    // on.
    const long baseline = allocator.Live();
    BaseSystem* system = manager->CreateSystemForData(records.Inputs());
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(manager->QueueSystemAddition(nullptr));
    ASSERT_TRUE(manager->QueueSystemAddition(system));
    EXPECT_EQ(manager->FindSystemByGuid(system->GetId()), system);
    BaseSystem* twin = manager->CreateSystemForData(records.Inputs());
    EXPECT_FALSE(manager->QueueSystemAddition(twin)) << "the identifier is taken";
    // A refused system stays with the caller, who has to release it.
    twin->Release();

    RadSystemInputs broken = records.Inputs();
    broken.m_Visibility = nullptr;
    EXPECT_EQ(manager->CreateSystemForData(broken), nullptr);
    IGpuTexture* outputs[2] = {nullptr, nullptr};
    EXPECT_EQ(manager->AllocateSystemSolutionSpace(&records.m_Core, outputs, 22), nullptr) << "not a kit format";
    EXPECT_EQ(manager->AllocateProbeSet(nullptr), nullptr);

    const Geo::GeoGuid id = system->GetId();
    manager->QueueSystemRemoval(id);
    // The lookup fails at once, whether or not the worker has run the removal yet.
    EXPECT_EQ(manager->FindSystemByGuid(id), nullptr);
    // The flush makes the worker hand the system back; only then can ReleasePendingObjects free
    // it.
    manager->Flush();
    manager->ReleasePendingObjects();
    EXPECT_EQ(allocator.Live(), baseline) << "the removed system was freed";

    // What is still added when the manager goes is freed with it.
    ASSERT_TRUE(manager->QueueSystemAddition(manager->CreateSystemForData(records.Inputs())));
    manager->Release();
}

TEST(EnlightenUpdateManager, DebugPointsShowPositionsAndTheLastPassesLight)
{
    ScopedKitAllocator allocator;
    RoomFixture room;
    EXPECT_EQ(GetNumberOfPointsInInputWorkspace(&room.records.m_Workspace), 5);
    EXPECT_EQ(GetNumberOfPointsInInputWorkspace(nullptr), 0);
    InputWorkspaceDebugPoint point;
    ASSERT_TRUE(GetInputWorkspaceDebugPoint(&room.records.m_Workspace, 2, point));
    EXPECT_EQ(point.m_Position[0], 2.0f);
    // Four floor points and the wall give indices 0 to 4, so 5 is the first one out of range.
    EXPECT_FALSE(GetInputWorkspaceDebugPoint(&room.records.m_Workspace, 5, point));
    room.manager->QueueLightUpdate(Sun(1.0f), Arguments(1));
    room.Passes(1);
    InputWorkspaceLitDebugPoint lit;
    // Passes ended with a flush, so the worker is not writing the light read here.
    ASSERT_TRUE(GetInputWorkspaceLitDebugPoint(static_cast<CpuSystem*>(room.system), 1, lit));
    EXPECT_NEAR(lit.m_Light.g, 0.8f, 1e-6f) << "the sun at 0.8 on the floor";
    EXPECT_FALSE(GetInputWorkspaceLitDebugPoint(static_cast<CpuSystem*>(room.system), -1, lit));
}
} // namespace
} // namespace Enlighten
