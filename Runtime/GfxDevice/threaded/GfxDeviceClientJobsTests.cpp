// Render jobs on the device client: each job records on a job client of its own, on the job
// system's workers when it runs, and the real device gets the jobs' commands in job order (from
// the render thread when threaded), as one job after another would.
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace GfxDeviceClientJobsTests
{

namespace
{
using Call = RecordingGfxDevice::Call;

constexpr int32_t kJobs = 4;

struct IndexedArg : GfxDeviceAsyncCommandArg
{
    int32_t index = 0;
    // Makes the run's blend states new ones.
    uint8_t salt = 0;
};

VertexChannelLayout PositionLayout()
{
    VertexChannelLayout layout{};
    layout.channels[0].format = 1;
    layout.channels[0].dimension = 3;
    return layout;
}

// What job i draws: its own viewport, a blend state shared with its neighbour, a world matrix,
// a set-pass, a shadow caster counted on the job's device, a dynamic-buffer triangle of its own
// bytes and a null-geometry draw.
void DrawJob(GfxDeviceAsyncCommandArg* arg, const void*)
{
    const int32_t i = static_cast<IndexedArg*>(arg)->index;
    GfxDevice& device = GetGfxDevice();
    EXPECT_EQ(&device, arg->device);
    device.SetViewport(RectInt{i, 0, 8 + i, 8});
    GfxBlendState blend{};
    blend.targets[0].writeMask = static_cast<uint8_t>(1 + i / 2 + static_cast<IndexedArg*>(arg)->salt);
    device.SetBlendState(device.CreateBlendState(blend));
    Matrix4x4f world = Matrix4x4f::identity;
    world.SetTranslate(Vector3f(float(i), 0.0f, 0.0f));
    device.SetWorldMatrix(world);
    device.IncrementSetPassCalls();
    device.GetFrameStats().draw.shadowCasters += 1;
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &chunk));
    std::memset(chunk.vbPtr, 0x10 + i, 36);
    vbo.ReleaseChunk(chunk, 3, 0);
    vbo.DrawChunk(chunk, device.GetVertexDeclaration(PositionLayout()), nullptr, 0);
    device.DrawNullGeometry(kPrimitiveTriangles, 3 + i, 1);
}

class GfxDeviceClientJobsTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        for (int32_t i = 0; i < kJobs; ++i)
        {
            m_Args[i].index = i;
            m_ArgPointers[i] = &m_Args[i];
        }
    }

    // The real device's calls for the jobs run as one ExecuteAsync of `count` jobs at a time.
    std::vector<Call> RunJobs(GfxDeviceClient& device, int32_t count, uint8_t salt = 0)
    {
        for (IndexedArg& arg : m_Args)
            arg.salt = salt;
        Drain();
        Real().ClearCalls();
        Real().GetRecordingDynamicVBO().drawn.clear();
        Resume();
        for (int32_t first = 0; first < kJobs; first += count)
        {
            JobFence none;
            device.ExecuteAsync(count, &DrawJob, m_ArgPointers + first, nullptr, none);
        }
        Drain();
        std::vector<Call> calls = Real().GetCalls();
        m_Drawn.clear();
        for (const RecordingDynamicVBO::DrawnChunk& chunk : Real().GetRecordingDynamicVBO().drawn)
            m_Drawn.push_back(chunk.vertexBytes);
        Resume();
        return calls;
    }

    // Four jobs run one by one and then split over the job workers: the real device gets the same
    // calls and bytes, and the client the job clients' own counts. Not threaded, jobs run one by
    // one call the real device directly, without the replay's validity queries before each draw.
    void ExpectSplitJobsGiveTheCallsOfOneAfterAnother(GfxDeviceClient& device)
    {
        const bool threaded = device.IsThreaded();
        // The first run makes the real device's dynamic buffer; each run below makes its own states.
        RunJobs(device, 1, 16);
        device.GetFrameStats().draw.shadowCasters = 0;
        const std::vector<Call> oneByOne = RunJobs(device, 1, 0);
        const std::vector<std::vector<uint8_t>> drawnOneByOne = m_Drawn;
        EXPECT_EQ(device.GetFrameStats().draw.shadowCasters, static_cast<uint64_t>(kJobs));

        InitializeJobSystem();
        std::vector<Call> split = RunJobs(device, kJobs, 8);
        ShutdownJobSystem();
        if (!threaded)
        {
            EXPECT_EQ(std::count(split.begin(), split.end(), Call{"IsValidState", ""}), 2 * kJobs);
            split.erase(std::remove(split.begin(), split.end(), Call{"IsValidState", ""}), split.end());
        }

        // Six calls a job (four not threaded) and the creation of the two blend states.
        ASSERT_EQ(oneByOne.size(), (threaded ? 6u : 4u) * kJobs + 2u);
        EXPECT_EQ(split, oneByOne);
        EXPECT_EQ(m_Drawn, drawnOneByOne);
        ASSERT_EQ(m_Drawn.size(), static_cast<size_t>(kJobs));
        EXPECT_EQ(m_Drawn[3], std::vector<uint8_t>(36, 0x13));
        // What the job clients counted themselves is added to the client's statistics.
        EXPECT_EQ(device.GetFrameStats().draw.shadowCasters, 2u * kJobs);
        for (GfxDeviceAsyncCommandArg* arg : m_ArgPointers)
        {
            auto* job = dynamic_cast<GfxDeviceClient*>(arg->device);
            ASSERT_NE(job, nullptr);
            EXPECT_EQ(job->GetJobParent(), &device);
        }
    }

    IndexedArg m_Args[kJobs];
    GfxDeviceAsyncCommandArg* m_ArgPointers[kJobs] = {};
    std::vector<std::vector<uint8_t>> m_Drawn;
};

TEST_F(GfxDeviceClientJobsTest, FourJobsGiveTheRealDeviceTheCallsOfOneJobAfterAnother)
{
    ExpectSplitJobsGiveTheCallsOfOneAfterAnother(Create("force-gfx-mt"));
}

// Not threaded, the jobs record on the workers as well and their commands play on this thread.
TEST_F(GfxDeviceClientJobsTest, OnTheNonThreadedClientFourJobsGiveTheCallsOfOneJobAfterAnother)
{
    GfxDeviceClient& device = Create("force-gfx-st");
    ASSERT_FALSE(device.IsThreaded());
    ExpectSplitJobsGiveTheCallsOfOneAfterAnother(device);
}

// After the jobs the client answers with the state the last job left: its viewport and matrix.
TEST_F(GfxDeviceClientJobsTest, TheClientTakesTheMirroredStateOfTheLastJob)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    device.SetScissorRect(RectInt{1, 2, 3, 4});
    device.SetWireframe(true);
    RunJobs(device, kJobs);
    EXPECT_EQ(device.GetViewport(), (RectInt{3, 0, 11, 8}));
    EXPECT_EQ(device.GetWorldMatrix().GetPosition(), Vector3f(3.0f, 0.0f, 0.0f));
    // What the jobs left alone stays the client's.
    EXPECT_TRUE(device.IsScissorEnabled());
    EXPECT_EQ(device.GetScissorRect(), (RectInt{1, 2, 3, 4}));
    EXPECT_TRUE(device.GetWireframe());
    // The jobs started from it too: the real device saw no scissor change.
    EXPECT_EQ(Real().CountCalls("DisableScissor"), 0u);
}

// A job may not wait for the render thread: its commands are not in the live ring yet.
TEST_F(GfxDeviceClientJobsTest, AJobThatWaitsForTheRenderThreadIsRefused)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const GfxDeviceAsyncCommandFunction finish = [](GfxDeviceAsyncCommandArg* arg, const void*)
    { arg->device->FinishRendering(); };
    LogCapture log;
    JobFence none;
    device.ExecuteAsync(2, finish, m_ArgPointers, nullptr, none);
    Drain();
    EXPECT_EQ(Real().CountCalls("FinishRendering"), 0u);
    EXPECT_EQ(log.CountMessage("FinishRendering cannot wait for the render thread while a render job records; the "
                               "call is ignored"),
              2u);
    Resume();
}

// Jobs that need a GPU program get it from the thread that owns the real device: the render
// thread, or, not threaded, the thread waiting for the jobs.
TEST_F(GfxDeviceClientJobsTest, ProgramsJobsAskForAreMadeByTheRealDevicesOwnerThread)
{
    struct ProgramArg : GfxDeviceAsyncCommandArg
    {
        int32_t index = 0;
        GpuProgram* program = nullptr;
        GpuProgramCreationRecord record;
    };
    const GfxDeviceAsyncCommandFunction create = [](GfxDeviceAsyncCommandArg* arg, const void*)
    {
        auto& job = *static_cast<ProgramArg*>(arg);
        const std::string text = "job " + std::to_string(job.index);
        dynamic_array<uint8_t> source(kMemTempAlloc);
        for (const char c : text)
            source.push_back(static_cast<uint8_t>(c));
        job.program = arg->device->CreateGpuProgram(1, source, job.record);
    };
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        ProgramArg args[kJobs];
        GfxDeviceAsyncCommandArg* pointers[kJobs] = {};
        for (int32_t i = 0; i < kJobs; ++i)
        {
            args[i].index = i;
            pointers[i] = &args[i];
        }
        InitializeJobSystem();
        JobFence none;
        device.ExecuteAsync(kJobs, create, pointers, nullptr, none);
        ShutdownJobSystem();
        for (int32_t i = 0; i < kJobs; ++i)
        {
            auto* program = dynamic_cast<RecordedGpuProgram*>(args[i].program);
            ASSERT_NE(program, nullptr);
            EXPECT_EQ(program->source, "job " + std::to_string(i));
            EXPECT_EQ(program->record, &args[i].record);
            EXPECT_EQ(program->creatingThread == Platform::GetCurrentThreadId(), !device.IsThreaded());
            delete program;
        }
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
}

// The render thread keeps the real chunks of the jobs' handles for one dynamic-buffer frame: a new
// frame drops them, also on the unthreaded client, whose jobs' chunk numbers start again.
TEST_F(GfxDeviceClientJobsTest, ANewFrameDropsTheChunksOfTheJobsOfTheLastOne)
{
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        InitializeJobSystem();
        for (uint32_t frame = 1; frame <= 3; ++frame)
        {
            device.BeginDynamicVBOFrame(frame);
            JobFence none;
            device.ExecuteAsync(kJobs, &DrawJob, m_ArgPointers, nullptr, none);
            Drain();
            EXPECT_EQ(device.GetWorker()->GetDynamicVBOChunkCount(), static_cast<size_t>(kJobs));
            EXPECT_EQ(Real().GetRecordingDynamicVBO().drawn.size(), kJobs * size_t{frame});
            Resume();
        }
        ShutdownJobSystem();
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
}

// A chunk the client filled before its jobs is drawn by the jobs by its handle, whole or by range:
// threaded, the render thread filled it; not threaded, the real buffer did at once.
TEST_F(GfxDeviceClientJobsTest, JobsDrawAChunkTheClientFilledBeforeThem)
{
    struct Shared
    {
        DynamicVBOChunkHandle chunk;
        VertexDeclaration* declaration;
    };
    const GfxDeviceAsyncCommandFunction draw = [](GfxDeviceAsyncCommandArg* arg, const void* data)
    {
        const Shared& shared = *static_cast<const Shared*>(data);
        const DynamicVBOChunkRange range{12, 0, 3, 0, 0, 0};
        const bool whole = static_cast<IndexedArg*>(arg)->index == 0;
        GetGfxDevice().GetDynamicVBO().DrawChunk(shared.chunk, shared.declaration, whole ? nullptr : &range,
                                                 whole ? 0 : 1);
    };
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        device.BeginDynamicVBOFrame(1);
        Shared shared{{}, device.GetVertexDeclaration(PositionLayout())};
        DynamicVBO& vbo = device.GetDynamicVBO();
        ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &shared.chunk));
        std::memset(shared.chunk.vbPtr, 0x42, 36);
        vbo.ReleaseChunk(shared.chunk, 3, 0);
        InitializeJobSystem();
        JobFence none;
        device.ExecuteAsync(2, draw, m_ArgPointers, &shared, none);
        ShutdownJobSystem();
        Drain();
        const std::vector<RecordingDynamicVBO::DrawnChunk>& drawn = Real().GetRecordingDynamicVBO().drawn;
        ASSERT_EQ(drawn.size(), 2u);
        for (const RecordingDynamicVBO::DrawnChunk& chunk : drawn)
            EXPECT_EQ(chunk.vertexBytes, std::vector<uint8_t>(36, 0x42));
        Resume();
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
}
} // namespace

} // namespace GfxDeviceClientJobsTests
