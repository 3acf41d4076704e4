/*
 * Checks that draws, geometry jobs, dynamic vertex chunks, skin pose updates and batching issued
 * on a GfxDeviceClient arrive at the real device with the client's proxy objects replaced by the
 * real ones. A test creates a client in threaded ("force-gfx-mt") or direct ("force-gfx-st") mode,
 * issues calls, then looks at what a recording device logged. In threaded mode the calls travel
 * through a command stream whose growth Written() shows. Drain() lets the stream run out and gives
 * the device to the test thread, so recorded data is read after it, and Resume() hands the device
 * back to the render thread.
 */
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace GfxDeviceClientDrawsTests
{

namespace
{
using Call = RecordingGfxDevice::Call;

// Also logs the operations the recording device leaves to the device base, and keeps the
// buffers each indirect draw reached the real device with.
class DrawRecordingDevice : public RecordingGfxDevice
{
  public:
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                             int32_t topology, VertexDeclaration* declaration, GfxBuffer* argumentBuffer,
                             uint32_t argumentOffset) override
    {
        // Stored as raw pointers, so a test can compare them with a proxy's realBuffer; a proxy
        // that was passed through unresolved would show up as a different address.
        argumentBuffers.push_back(argumentBuffer);
        // A draw without streams still adds an entry, so for these draws index n in both vectors
        // means the same draw.
        firstStreamBuffers.push_back(streamCount > 0 ? streams[0].buffer : nullptr);
        RecordingGfxDevice::DrawBuffersIndirect(indexBuffer, streams, streamCount, topology, declaration,
                                                argumentBuffer, argumentOffset);
    }
    void EndGeometryJob(uint32_t slotId) override
    {
        // Logged before the base runs, so this entry comes ahead of whatever the base call
        // records.
        Record("EndGeometryJob", std::tie(slotId));
        RecordingGfxDevice::EndGeometryJob(slotId);
    }
    void EndAllGeometryJobs() override
    {
        Record("EndAllGeometryJobs", std::tie());
        RecordingGfxDevice::EndAllGeometryJobs();
    }
    void ScheduleDynamicVBOGeometryJobs(DynamicVBOGeometryJobFunction jobFunction, GeometryJobFunction completion,
                                        GeometryJobAfterSchedule afterSchedule, void* jobData, int32_t taskCount,
                                        int32_t topology, DynamicVBOChunkHandle* outChunk) override
    {
        // Only logs: the base is not called, no job runs and outChunk is left as it was. A test
        // that needs the chunk really filled therefore has to use the plain recording device.
        Record("ScheduleDynamicVBOGeometryJobs", std::tie(taskCount, topology));
    }
    void BeginDynamicBatching(uint32_t channels, uint32_t secondArgument, uint32_t stride,
                              VertexDeclaration* declaration, size_t maxVertices, size_t maxIndices,
                              int32_t topology) override
    {
        Record("BeginDynamicBatching", std::tie(channels, stride, declaration));
    }
    void DynamicBatchMesh(const Matrix4x4f&, const uint8_t* vertexData, uint32_t firstVertex, uint32_t vertexCount,
                          const uint16_t* indices, uint32_t indexCount, uint32_t channels, uint32_t stride) override
    {
        Record("DynamicBatchMesh", std::tie(vertexCount, indexCount, channels, stride));
    }
    void EndDynamicBatching(int32_t transformType) override { Record("EndDynamicBatching", std::tie(transformType)); }
    void IncrementSetPassCalls() override { Record("IncrementSetPassCalls", std::tie()); }
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override
    {
        Record("CreateGPUSkinPoseBuffer", std::tie());
        // The real pose buffer is null here, so the pose tests rely on the client's own proxy and
        // not on this result.
        return nullptr;
    }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, SkinMeshInfo* skin) override
    {
        Record("UpdateSkinPoseBuffer", std::tie(poseBuffer));
        // The skin info belongs to the device once it is passed in, and the caller does not free
        // it, so this override has to release it.
        ReleaseSkinMeshInfo(skin);
    }
    void DrawNullGeometryIndirect(int32_t, GfxBuffer* argumentBuffer, uint32_t) override
    {
        // Shares the vector with the other indirect calls, so a test sees the argument buffers in
        // the order the real device was called.
        argumentBuffers.push_back(argumentBuffer);
    }
    void DrawIndexedNullGeometryIndirect(int32_t, GfxBuffer* indexBuffer, GfxBuffer* argumentBuffer, uint32_t) override
    {
        // There are no vertex streams in this call; the index buffer takes the place in
        // firstStreamBuffers so that its proxy can be checked too.
        firstStreamBuffers.push_back(indexBuffer);
        argumentBuffers.push_back(argumentBuffer);
    }
    void SetRandomWriteTargetBuffer(int32_t, GfxBuffer* buffer) override { argumentBuffers.push_back(buffer); }
    // Real-side argument buffers and random-write buffers in call order. The list is not cleared
    // between calls, so tests compare its full contents.
    std::vector<GfxBuffer*> argumentBuffers;
    // First vertex stream's buffer of each DrawBuffersIndirect, or the index buffer of an indexed
    // procedural draw.
    std::vector<GfxBuffer*> firstStreamBuffers;
};

VertexChannelLayout PositionLayout()
{
    // Value-initialised, so the channels other than the first stay zero.
    VertexChannelLayout layout{};
    layout.channels[0].format = 1;
    layout.channels[0].dimension = 3;
    return layout;
}

GfxDrawRange TriangleRange(uint32_t vertices)
{
    // The zeroed fields make the range start at the beginning and carry nothing but a vertex
    // count.
    GfxDrawRange range{};
    range.vertexCount = vertices;
    return range;
}

class GfxDeviceClientDrawsTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        // Has to be in place before a test calls Create, since Recorded() counts on the real
        // device being a DrawRecordingDevice.
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<DrawRecordingDevice>);
    }
    // An unchecked downcast, valid because SetUp registered the creator for this type. In threaded
    // mode, call it while the test thread owns the device.
    DrawRecordingDevice& Recorded() { return static_cast<DrawRecordingDevice&>(Real()); }
    // The downcast relies on the client's cached buffer being the threaded kind, which
    // EveryCallerSharesTheClientsOneDynamicVertexBuffer confirms with a dynamic_cast.
    ThreadedDynamicVBO& Vbo() { return static_cast<ThreadedDynamicVBO&>(client->GetCachedDynamicVBO()); }
    RecordingDynamicVBO& RealVbo() { return Real().GetRecordingDynamicVBO(); }
};

// Owning the device does not make a draw take the direct route: it is still written to the stream
// and reaches the real device after the next hand-over.
TEST_F(GfxDeviceClientDrawsTest, DrawsStayOnTheStreamWhileTheMainThreadOwnsTheDevice)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GfxBufferDesc desc{};
    desc.size = 64;
    GfxBuffer* vertices = device.CreateBuffer(desc, nullptr, 0);
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());
    // Runs the buffer creation first, so that the growth measured below comes from the draw alone.
    Drain();
    const GfxVertexStream stream{vertices, 12, 0};
    const GfxDrawRange range = TriangleRange(3);
    const uint32_t before = Written();
    device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration);
    // The render thread runs it meanwhile: the real device is not read until it is handed back.
    EXPECT_GT(Written(), before);
    // Resume lets the render thread run the queued draw, and the Drain after it waits for that and
    // takes the device back, which makes the log readable.
    Resume();
    Drain();
    ASSERT_EQ(Real().CountCalls("DrawBuffers"), 1u);
    EXPECT_EQ(Real().GetCallsNamed("DrawBuffers").at(0).arguments, "null,2,1,1,0@0");
    // The client's declaration is a proxy; its real counterpart must exist once a draw has used
    // it.
    EXPECT_NE(static_cast<ThreadedVertexDeclaration*>(declaration)->realDeclaration, nullptr);
    device.DeleteBuffer(vertices);
    Resume();
}

TEST_F(GfxDeviceClientDrawsTest, TheDirectPathResolvesEveryProxyAndMakesADeclarationOnce)
{
    GfxDeviceClient& device = Create("force-gfx-st");
    DrawRecordingDevice& real = Recorded();
    GfxBufferDesc desc{};
    desc.size = 64;
    auto* vertices = static_cast<ThreadedBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    auto* arguments = static_cast<ThreadedBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());
    const GfxVertexStream stream{vertices, 12, 0};
    const GfxDrawRange range = TriangleRange(3);
    // Counted after GetVertexDeclaration, so the single creation expected below has to come from
    // the draws: the first makes the real declaration, and the other two reuse it.
    const int32_t createdBefore = real.GetDeclarationCache().created;
    device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration);
    device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration);
    device.DrawBuffersIndirect(nullptr, &stream, 1, 0, declaration, arguments, 16);
    // No Drain is needed in this mode, because the calls have reached the real device by the time
    // they return.
    EXPECT_EQ(real.CountCalls("DrawBuffers"), 2u);
    EXPECT_EQ(real.GetDeclarationCache().created, createdBefore + 1);
    ASSERT_EQ(real.argumentBuffers.size(), 1u);
    EXPECT_EQ(real.argumentBuffers[0], arguments->realBuffer);
    EXPECT_EQ(real.firstStreamBuffers[0], vertices->realBuffer);
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(arguments);
}

TEST_F(GfxDeviceClientDrawsTest, IndirectDrawsCarryTheWholeArgumentBufferThroughTheStream)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GfxBufferDesc desc{};
    desc.size = 64;
    auto* vertices = static_cast<ThreadedBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    auto* arguments = static_cast<ThreadedBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    const GfxVertexStream stream{vertices, 12, 0};
    device.DrawBuffersIndirect(nullptr, &stream, 1, 0, device.GetVertexDeclaration(PositionLayout()), arguments, 16);
    // The realBuffer fields are filled when the stream runs, so they are read only after this.
    Drain();
    DrawRecordingDevice& real = Recorded();
    ASSERT_EQ(real.argumentBuffers.size(), 1u);
    EXPECT_NE(arguments->realBuffer, nullptr);
    EXPECT_EQ(real.argumentBuffers[0], arguments->realBuffer);
    EXPECT_EQ(real.firstStreamBuffers[0], vertices->realBuffer);
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(arguments);
    Resume();
}

TEST_F(GfxDeviceClientDrawsTest, ProceduralDrawsAndRandomWriteTargetsCarryWholeBufferProxies)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GfxBufferDesc desc{};
    desc.size = 64;
    auto* indices = static_cast<ThreadedBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    auto* arguments = static_cast<ThreadedBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    // With a limit of zero the client reports no active target whatever was set, so the limit is
    // raised before the flag is tested.
    GetGraphicsCaps().maxRandomWriteTargets = 8;
    EXPECT_FALSE(device.HasActiveRandomWriteTarget());
    device.SetRandomWriteTargetBuffer(1, arguments);
    EXPECT_TRUE(device.HasActiveRandomWriteTarget());
    device.DrawNullGeometryIndirect(0, arguments, 4);
    device.DrawIndexedNullGeometryIndirect(0, indices, arguments, 8);
    Drain();
    ASSERT_NE(arguments->realBuffer, nullptr);
    // Three entries for three calls: the random-write target, the plain procedural draw and the
    // indexed one. Only the indexed draw adds to firstStreamBuffers, with its index buffer.
    EXPECT_EQ(Recorded().argumentBuffers,
              (std::vector<GfxBuffer*>{arguments->realBuffer, arguments->realBuffer, arguments->realBuffer}));
    EXPECT_EQ(Recorded().firstStreamBuffers, (std::vector<GfxBuffer*>{indices->realBuffer}));
    // The flag follows set and clear also while this thread owns the device.
    device.ClearRandomWriteTargets();
    EXPECT_FALSE(device.HasActiveRandomWriteTarget());
    device.SetRandomWriteTargetTexture(0, TextureID(4));
    EXPECT_TRUE(device.HasActiveRandomWriteTarget());
    // A device without random-write targets never has one active.
    GetGraphicsCaps().maxRandomWriteTargets = 0;
    EXPECT_FALSE(device.HasActiveRandomWriteTarget());
    device.DeleteBuffer(indices);
    device.DeleteBuffer(arguments);
    Resume();
}

// An id holds a slot index in its low bits and a generation above it: 0x01000005 and 0x02000005
// both name slot 5. The client drops an end whose id is not the live one, and the real device
// receives just the index, "5".
TEST_F(GfxDeviceClientDrawsTest, OnlyLiveGeometryJobIdsAreEndedAndEndingAllAlwaysWrites)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    void* memory = nullptr;
    // No upload target: the render thread schedules nothing for it.
    const GeometryJobMemoryTask task{0x01000005u, &memory, nullptr, 16};
    device.ScheduleGeometryJobsToMemory(nullptr, nullptr, &task, 1);

    uint32_t before = Written();
    device.EndGeometryJob(0x02000005u); // another generation of the slot
    EXPECT_EQ(Written(), before);
    device.EndGeometryJob(0x01000005u);
    // The end takes eight bytes of stream, four more than EndAllGeometryJobs below, which carries
    // no slot id.
    EXPECT_EQ(Written(), before + 8);
    before = Written();
    // The first end retired the id, so repeating it writes nothing.
    device.EndGeometryJob(0x01000005u);
    EXPECT_EQ(Written(), before);
    device.EndAllGeometryJobs();
    // Written even though no job is live any more; the client does not filter this call.
    EXPECT_EQ(Written(), before + 4);
    Drain();
    EXPECT_EQ(Real().CountCalls("EndGeometryJob"), 1u);
    EXPECT_EQ(Real().GetCallsNamed("EndGeometryJob").at(0).arguments, "5");
    EXPECT_EQ(Real().CountCalls("EndAllGeometryJobs"), 1u);
    Resume();
}

class GfxDeviceClientGeometryJobWorkersTest : public GfxDeviceClientTest
{
  protected:
    // The job system is started once for the whole suite and not per test, because the workers
    // have to outlive the single tests that schedule on them.
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }
};

// A geometry job's output with the count of its job's runs.
struct CountedGeometryJob
{
    // Must stay the first member: the job gets a pointer to the output, and CountRun casts it back
    // to the whole struct. The static_assert in the test guards this.
    GeometryJobOutput output{};
    // Atomic because the job may run on a different thread from the one that ends it and reads the
    // count.
    std::atomic<int32_t> runs{0};
};

void CountRun(void* data) { reinterpret_cast<CountedGeometryJob*>(data)->runs.fetch_add(1); }

// Render jobs on the workers take slot ids, schedule and end geometry jobs on one device at once,
// on the device itself and through an unthreaded client: each end waits for its own job, a second
// end of an id is ignored, and every id goes back for reuse.
TEST_F(GfxDeviceClientGeometryJobWorkersTest, WorkersScheduleAndEndGeometryJobsOnOneDeviceAtOnce)
{
    // Each pass hands out 4 * 48 = 192 ids, far more than the eight that can be live at once, so
    // slots have to be reused many times.
    constexpr uint32_t kWorkers = 4;
    // Keep this even: jobs are ended in pairs at odd k, and with an odd count the last job would
    // never be ended or its id freed.
    constexpr int32_t kJobsPerWorker = 48;
    static_assert(offsetof(CountedGeometryJob, output) == 0);
    struct Run
    {
        GfxDevice* device = nullptr;
        CountedGeometryJob jobs[kWorkers][kJobsPerWorker];
        uint32_t ids[kWorkers][kJobsPerWorker] = {};
        // Needs no atomic: each worker writes only its own element, and the test thread reads them
        // after CompleteFence.
        int32_t wrong[kWorkers] = {};
    };
    RecordingGfxDevice plain;
    for (const bool throughClient : {false, true})
    {
        SCOPED_TRACE(throughClient ? "client" : "device");
        // A new Run for each pass, so run counts and error counts start at zero again.
        auto run = std::make_unique<Run>();
        run->device = throughClient ? static_cast<GfxDevice*>(&Create("force-gfx-st")) : &plain;
        JobFence fence;
        ScheduleParallelJob(
            fence,
            [](void* userData, uint32_t worker)
            {
                Run& r = *static_cast<Run*>(userData);
                for (int32_t k = 0; k < kJobsPerWorker; ++k)
                {
                    // The id is taken here by the worker itself, which puts the allocator under
                    // contention along with the scheduling.
                    r.ids[worker][k] = r.device->GetGeometryJobHandles().Allocate();
                    const GeometryJobTask task{
                        r.ids[worker][k], &r.jobs[worker][k].output, nullptr, 0, 0, nullptr, 0, 0};
                    r.device->ScheduleGeometryJobs(&CountRun, &task, 1);
                    // Two jobs of each worker are live while the others schedule theirs.
                    if (k % 2 == 0)
                        continue;
                    // At k = 1 this ends jobs 0 and 1, at k = 3 jobs 2 and 3, and so on, so a
                    // worker holds at most two ids at a time.
                    for (int32_t e = k - 1; e <= k; ++e)
                    {
                        // Must not return before the job has run, since the count is read right
                        // after. The repeated call must neither wait for nor run anything again,
                        // so the count stays exactly 1.
                        r.device->EndGeometryJob(r.ids[worker][e]);
                        r.device->EndGeometryJob(r.ids[worker][e]);
                        if (r.jobs[worker][e].runs.load() != 1)
                            ++r.wrong[worker];
                        // Freed only after the job has ended; a slot given back earlier could be
                        // taken by another worker while its job was still live.
                        r.device->GetGeometryJobHandles().Free(r.ids[worker][e]);
                    }
                }
            },
            run.get(), kWorkers, nullptr, 0);
        // Everything below reads what the workers wrote, so it has to wait for all of them.
        CompleteFence(fence);
        for (uint32_t w = 0; w < kWorkers; ++w)
        {
            EXPECT_EQ(run->wrong[w], 0) << "worker " << w;
            for (int32_t k = 0; k < kJobsPerWorker; ++k)
                EXPECT_NE(run->ids[w][k], 0u);
        }
        // A fresh id reuses a slot: no more than two per worker were ever taken at once.
        const uint32_t fresh = run->device->GetGeometryJobHandles().Allocate();
        // Four workers with two ids each give a bound of 8. Leaked ids would push the index of a
        // fresh one past it.
        EXPECT_LE(HandleAllocator::GetIndex(fresh), kWorkers * 2u);
        run->device->GetGeometryJobHandles().Free(fresh);
        run->device->EndAllGeometryJobs();
    }
}

TEST_F(GfxDeviceClientDrawsTest, DynamicGeometryJobsHandOutTheirChunkBeforeTheRenderThreadRuns)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    device.BeginDynamicVBOFrame(7);
    Drain(); // the render thread can run nothing until Resume
    DynamicVBOChunkHandle first;
    DynamicVBOChunkHandle second;
    // The job data block starts with the pointer to the tasks. With no tasks, that pointer is the
    // whole block.
    DynamicVBOGeometryJobTask* noTasks = nullptr;
    device.ScheduleDynamicVBOGeometryJobs(nullptr, nullptr, nullptr, &noTasks, 0, 0, &first);
    device.ScheduleDynamicVBOGeometryJobs(nullptr, nullptr, nullptr, &noTasks, 0, 0, &second);
    // Checked before Resume, so the handles must come from the client's side without any help from
    // the render thread.
    EXPECT_TRUE(Vbo().IsHandleValid(first));
    EXPECT_TRUE(Vbo().IsHandleValid(second));
    EXPECT_NE(first.chunkId, second.chunkId);
    Resume();
    Drain();
    // Both schedules were still queued for the real device although their chunks had already been
    // handed out.
    EXPECT_EQ(Real().CountCalls("ScheduleDynamicVBOGeometryJobs"), 2u);
    Resume();
}

// Geometry jobs on a real device that fills its dynamic buffer itself: the render thread keeps
// the chunk it filled under the client's handle, so drawing by that handle draws those bytes.
TEST_F(GfxDeviceClientTest, TheChunkDynamicGeometryJobsFilledIsTheOneTheClientsHandleDraws)
{
    struct JobData
    {
        // Comes first because the scheduler finds the task array through the start of the block.
        DynamicVBOGeometryJobTask* tasks;
        DynamicVBOGeometryJobTask task;
    };
    GfxDeviceClient& device = Create("force-gfx-mt");
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());
    // Three vertices of 12 bytes and three 2-byte indices. The two null pointers are filled in
    // before the job runs, and fill writes its 36 vertex bytes through them.
    JobData data{nullptr, {nullptr, nullptr, 3, 3, 12, 2}};
    data.tasks = &data.task;
    const auto fill = [](void* block, uint32_t index)
    {
        DynamicVBOGeometryJobTask& task = static_cast<JobData*>(block)->tasks[index];
        std::memset(task.vertexData, 5, 36);
        const uint16_t indices[3] = {0, 2, 1};
        std::memcpy(task.indexData, indices, sizeof(indices));
    };
    DynamicVBOChunkHandle handle;
    device.ScheduleDynamicVBOGeometryJobs(fill, nullptr, nullptr, &data, 1, 0, &handle);
    // The jobs have to be finished before the draw, which reads the chunk they fill.
    device.EndAllGeometryJobs();
    const DynamicVBOChunkRange range{12, 0, 3, 2, 0, 3};
    device.GetCachedDynamicVBO().DrawChunk(handle, declaration, &range, 1);
    Drain();
    const std::vector<RecordingDynamicVBO::DrawnChunk>& drawn = Real().GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertexBytes, std::vector<uint8_t>(36, 5));
    EXPECT_EQ(drawn[0].indices, (std::vector<uint16_t>{0, 2, 1}));
    Resume();
}

TEST_F(GfxDeviceClientDrawsTest, EveryCallerSharesTheClientsOneDynamicVertexBuffer)
{
    // Before and after the base's cache is filled.
    for (const bool cacheFirst : {false, true})
    {
        SCOPED_TRACE(cacheFirst);
        GfxDeviceClient& device = Create("force-gfx-mt");
        DynamicVBO* cached = cacheFirst ? &device.GetCachedDynamicVBO() : nullptr;
        DynamicVBO& first = device.GetDynamicVBO();
        EXPECT_EQ(&first, &device.GetDynamicVBO());
        EXPECT_EQ(&first, &device.GetCachedDynamicVBO());
        EXPECT_TRUE(cached == nullptr || cached == &first);
        EXPECT_NE(dynamic_cast<ThreadedDynamicVBO*>(&first), nullptr);
        DestroyGfxDevice();
    }
}

// A memory job's destination is the client's buffer: the render thread's device copies the
// job's memory into the real buffer behind it.
struct MemoryJobData
{
    // First member, so the address of the struct can be passed as the place where the scheduler
    // stores the memory pointer. The job then finds it through the same struct.
    uint8_t* memory;
};

void FillMemoryWithFives(void* data) { std::memset(static_cast<MemoryJobData*>(data)->memory, 5, 8); }

TEST_F(GfxDeviceClientDrawsTest, MemoryJobsUploadIntoTheRealBufferBehindTheClients)
{
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        GfxBufferDesc desc{};
        desc.size = 16;
        GfxBuffer* buffer = device.CreateBuffer(desc, nullptr, 0);
        MemoryJobData job{nullptr};
        const uint32_t slot = device.GetGeometryJobHandles().Allocate();
        // Uploads 8 bytes into a 16-byte buffer, so byte 7 must be 5 and byte 8 must still be 0.
        const GeometryJobMemoryTask task{slot, reinterpret_cast<void**>(&job), buffer, 8};
        device.ScheduleGeometryJobsToMemory(&FillMemoryWithFives, nullptr, &task, 1);
        // Ends the job before the real buffer's bytes are read; its slot is freed further down,
        // after the end has gone through.
        device.EndGeometryJob(slot);
        Drain();
        const auto* real = static_cast<RecordingGfxBuffer*>(static_cast<ThreadedBuffer*>(buffer)->realBuffer);
        ASSERT_NE(real, nullptr);
        EXPECT_EQ(real->bytes[0], 5);
        EXPECT_EQ(real->bytes[7], 5);
        EXPECT_EQ(real->bytes[8], 0);
        Resume();
        device.GetGeometryJobHandles().Free(slot);
        device.DeleteBuffer(buffer);
        DestroyGfxDevice();
        // Clears the settings so that this pass's mode does not carry over to the next Create.
        GetBootConfigData().Clear();
    }
}

TEST_F(GfxDeviceClientDrawsTest, ReleasedChunksStreamTheirBytesToTheRealBufferAndDraw)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());
    DynamicVBOChunkHandle handle;
    // 12,000 vertex bytes: three full 4096-byte chunks' worth and a part.
    ASSERT_TRUE(Vbo().AcquireChunk(4, 3000, 2, 6, 0, &handle));
    ASSERT_NE(handle.vbPtr, nullptr);
    ASSERT_NE(handle.ibPtr, nullptr);
    auto* bytes = static_cast<uint8_t*>(handle.vbPtr);
    // The pattern wraps at 256: i = 37 gives 259, stored as 3. The same formula checks every byte
    // on the far side.
    for (uint32_t i = 0; i < 12000; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(handle.ibPtr, indices, sizeof(indices));
    const uint32_t before = Written();
    Vbo().ReleaseChunk(handle, 3000, 6);
    // Growth beyond 12,000 shows that the vertex bytes themselves travel in the stream and not a
    // pointer to the staging memory.
    EXPECT_GT(Written(), before + 12000);
    Vbo().DrawChunk(handle, declaration, nullptr, 0);
    Drain();
    ASSERT_EQ(RealVbo().drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& drawn = RealVbo().drawn[0];
    EXPECT_EQ(drawn.vertexCount, 3000u);
    EXPECT_EQ(drawn.indexCount, 6u);
    ASSERT_EQ(drawn.vertexBytes.size(), 12000u);
    for (uint32_t i = 0; i < 12000; ++i)
        ASSERT_EQ(drawn.vertexBytes[i], static_cast<uint8_t>(i * 7)) << i;
    // Compares just the six indices that were written, so the recorded list may be longer.
    EXPECT_EQ(std::vector<uint16_t>(drawn.indices.begin(), drawn.indices.begin() + 6),
              std::vector<uint16_t>(indices, indices + 6));
    Resume();
}

// Acquiring writes nothing to the stream either, so one reading of Written() at the start covers
// all the calls below.
TEST_F(GfxDeviceClientDrawsTest, EmptyReleasesAndDrawsOfNothingSendNothing)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());
    DynamicVBOChunkHandle handle;
    const uint32_t before = Written();
    ASSERT_TRUE(Vbo().AcquireChunk(16, 4, 2, 6, 0, &handle));
    Vbo().ReleaseChunk(handle, 4, 0); // indices were asked for and none written
    ASSERT_TRUE(Vbo().AcquireChunk(16, 4, 0, 0, 0, &handle));
    Vbo().ReleaseChunk(handle, 0, 0);
    // Nothing was released, so the default range draws nothing; so does a range of no vertices.
    Vbo().DrawChunk(handle, declaration, nullptr, 0);
    const DynamicVBOChunkRange empty{16, 0, 0, 0, 0, 0};
    Vbo().DrawChunk(handle, declaration, &empty, 1);
    EXPECT_EQ(Written(), before);
}

TEST_F(GfxDeviceClientDrawsTest, AReleaseNeverSendsMoreThanItsRequestStaged)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    (void)device;
    DynamicVBOChunkHandle handle;
    const uint32_t before = Written();
    LogCapture log;
    ASSERT_TRUE(Vbo().AcquireChunk(16, 4, 2, 6, 0, &handle));
    // Five vertices against the four asked for. The second case below goes over on indices
    // instead, 7 against 6, and each is refused as a whole.
    Vbo().ReleaseChunk(handle, 5, 6);
    EXPECT_TRUE(log.Contains("DynamicVBO: released counts exceed the requested chunk; nothing is drawn"));
    ASSERT_TRUE(Vbo().AcquireChunk(16, 4, 2, 6, 0, &handle));
    Vbo().ReleaseChunk(handle, 4, 7);
    // A second release of the same request, with its staging already gone.
    Vbo().ReleaseChunk(handle, 4, 6);
    // One message for each refused release: too many vertices, too many indices, and the repeated
    // release.
    EXPECT_EQ(log.CountMessage("DynamicVBO: released counts exceed the requested chunk; nothing is drawn"), 3u);
    EXPECT_EQ(Written(), before);
}

// Unlike DrawBuffers, which stays on the stream, dynamic chunks bypass it while the test thread
// owns the device, so their result can be read without another Drain.
TEST_F(GfxDeviceClientDrawsTest, WhileTheMainThreadOwnsTheDeviceChunksGoStraightToTheRealBuffer)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());
    Vbo(); // made before the hand-over, like the engine's renderers do
    Drain();
    DynamicVBOChunkHandle handle;
    const uint32_t before = Written();
    ASSERT_TRUE(Vbo().AcquireChunk(12, 3, 0, 0, 0, &handle));
    // Three vertices of 12 bytes, the full 36 that the request covers.
    std::memset(handle.vbPtr, 9, 36);
    Vbo().ReleaseChunk(handle, 3, 0);
    Vbo().DrawChunk(handle, declaration, nullptr, 0);
    EXPECT_EQ(Written(), before);
    ASSERT_EQ(RealVbo().drawn.size(), 1u);
    EXPECT_EQ(RealVbo().drawn[0].vertexBytes, std::vector<uint8_t>(36, 9));
    Resume();
}

TEST_F(GfxDeviceClientDrawsTest, PoseBuffersKeepTheirBoneCountOnBothPaths)
{
    for (const char* mode : {"force-gfx-st", "force-gfx-mt"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        GPUSkinPoseBuffer* pose = device.CreateGPUSkinPoseBuffer();
        SkinMeshInfo* skin = CreateSkinMeshInfo(17, 0);
        skin->boneCount = 17;
        // Passes ownership of skin to the device, so the test neither uses nor frees it
        // afterwards.
        device.UpdateSkinPoseBuffer(pose, skin);
        // Read before Drain: the client keeps the count on its proxy during the call, without
        // waiting for the render thread.
        EXPECT_EQ(reinterpret_cast<ThreadedGPUSkinPoseBuffer*>(pose)->boneCount, 17);
        Drain();
        EXPECT_EQ(Real().CountCalls("CreateGPUSkinPoseBuffer"), 1u);
        EXPECT_EQ(Real().CountCalls("UpdateSkinPoseBuffer"), 1u);
        Resume();
        device.DeleteGPUSkinPoseBuffer(pose);
        DestroyGfxDevice();
        client = nullptr;
    }
}

TEST_F(GfxDeviceClientDrawsTest, BatchingAndReleasesReachTheRealDeviceInOrder)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());
    // Three vertices at the stride of 16 used below.
    const uint8_t vertices[48] = {};
    const uint16_t indices[3] = {0, 1, 2};
    device.BeginDynamicBatching(1, 0, 16, declaration, 3, 3, 0);
    device.DynamicBatchMesh(Matrix4x4f::identity, vertices, 0, 3, indices, 3, 1, 16);
    device.EndDynamicBatching(0);
    device.IncrementSetPassCalls();
    Drain();
    std::vector<std::string> names;
    for (const Call& call : Real().GetCalls())
        names.push_back(call.name);
    // The search wants these four next to each other and in this order, while calls recorded
    // before or after them do not matter.
    const std::vector<std::string> batching = {"BeginDynamicBatching", "DynamicBatchMesh", "EndDynamicBatching",
                                               "IncrementSetPassCalls"};
    EXPECT_NE(std::search(names.begin(), names.end(), batching.begin(), batching.end()), names.end());
    Resume();
}
} // namespace

} // namespace GfxDeviceClientDrawsTests
