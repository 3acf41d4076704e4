/*
 * Checks the client device by what reaches the recording device behind it, what its mirrors report
 * and how far its stream's write position moves. Tests that read the recorder in threaded mode
 * first Drain, so that the worker has run what was written, and then Resume to hand the device
 * back. A write position that is the same before and after a call shows that the call sent
 * nothing. Two tests build a client directly and look only at its stream and mirrors. The last
 * test runs one sequence in the direct, unthreaded and threaded modes and compares the recorded
 * logs.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/BootConfigData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Call = RecordingGfxDevice::Call;

// Carries nothing but a stage number, so a test can bind a program for a chosen stage without
// asking a device to make one.
class StagedProgram : public GpuProgram
{
  public:
    // The stage is a member of the base class, so it is assigned in the body; a constructor's
    // initializer list can name only the class's own members and bases.
    explicit StagedProgram(int32_t stage) { m_Stage = stage; }
};

TEST_F(GfxDeviceClientTest, ThreadedModesStartTheRenderThreadAndHandItTheDevice)
{
    // Starts before Create because the message it looks for is logged during device creation.
    LogCapture log;
    GfxDeviceClient& device = Create("force-gfx-mt");
    EXPECT_TRUE(log.Contains("GfxDevice: creating device client; threaded=1\n"));
    EXPECT_TRUE(device.IsThreaded());
    ASSERT_NE(device.GetWorker()->GetThread(), nullptr);
    EXPECT_TRUE(device.GetWorker()->GetThread()->IsRunning());
    EXPECT_STREQ(device.GetWorker()->GetThread()->GetName(), "VorunGfxDeviceWorker");
    EXPECT_EQ(device.GetWorker()->GetThread()->GetTempAllocatorSize(), 0x40000u);
    EXPECT_EQ(device.GetWorker()->GetThread()->GetPriority(), 5);
    EXPECT_EQ(&GetRealGfxDevice(), device.GetRealDevice());
    // Straight after creation the worker owns the real device. The main thread becomes the owner
    // only by taking it, as Drain does.
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
    EXPECT_EQ(device.GetRenderer(), kGfxRendererMetal);
    // The ring holds 0x800000 bytes (8 MiB) and takes blocks of at most half of that, 4 MiB,
    // inline. Larger data has to travel another way.
    EXPECT_EQ(device.GetCurrentStream()->GetCapacity(), 0x800000u);
    EXPECT_EQ(device.GetCurrentStream()->GetLargestInlineBlock(), 0x400000u);
}

TEST_F(GfxDeviceClientTest, TheUnthreadedClientCallsTheRealDeviceOnTheCallingThread)
{
    LogCapture log;
    GfxDeviceClient& device = Create("force-gfx-st");
    EXPECT_TRUE(log.Contains("GfxDevice: creating device client; threaded=0\n"));
    EXPECT_FALSE(device.IsThreaded());
    // Without a stream the fixture's Written cannot be used in this mode, as it goes through the
    // stream pointer.
    EXPECT_EQ(device.GetCurrentStream(), nullptr);
    // The worker object exists in this mode too; only its thread is absent.
    EXPECT_EQ(device.GetWorker()->GetThread(), nullptr);
    device.SetViewport(RectInt{1, 2, 3, 4});
    // No Drain is needed before reading the recorder: the call has already run on this thread when
    // SetViewport returns.
    EXPECT_EQ(Real().GetCallsNamed("SetViewport").at(0).arguments, "(1 2 3 4)");
}

TEST_F(GfxDeviceClientTest, DirectModeMakesNoClientAndAFailedRealDeviceNoThread)
{
    GetBootConfigData().Set("force-gfx-direct", "");
    GfxDevice* direct = CreateGfxDevice(4);
    EXPECT_NE(dynamic_cast<RecordingGfxDevice*>(direct), nullptr);
    DestroyGfxDevice();

    // With no creator registered for the renderer, no real device can be made. Creation must then
    // return null and leave no real device behind, even though the threaded mode is asked for.
    SetRealGfxDeviceCreator(kGfxRendererMetal, nullptr);
    GetBootConfigData().Clear();
    GetBootConfigData().Set("force-gfx-mt", "");
    EXPECT_EQ(CreateGfxDevice(4), nullptr);
    EXPECT_EQ(GetUncheckedRealGfxDevice(), nullptr);
}

TEST_F(GfxDeviceClientTest, OneStateObjectPerDescriptorAndOneCreationCommandEach)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GfxBlendState a{};
    GfxBlendState b{};
    b.reserved[2] = 1; // only the last 32-bit word differs
    DeviceBlendState* first = device.CreateBlendState(a);
    // Taken after the first creation, so the repeated request below can be shown to add nothing to
    // the stream.
    const uint32_t afterFirst = Written();
    EXPECT_EQ(device.CreateBlendState(a), first);
    EXPECT_EQ(Written(), afterFirst);
    EXPECT_NE(device.CreateBlendState(b), first);
    device.SetBlendState(first);
    Drain();
    // Three requests were made but only two descriptors differ, so the real device sees two
    // creations.
    EXPECT_EQ(Real().CountCalls("CreateBlendState"), 2u);
    EXPECT_EQ(Real().CountCalls("SetBlendState"), 1u);
    // The client hands out its own object at once, and the real state is filled in when the worker
    // runs the creation. It can therefore be read only after Drain.
    EXPECT_NE(reinterpret_cast<ClientDeviceBlendState*>(first)->realState, nullptr);
    Resume();
}

TEST_F(GfxDeviceClientTest, GettersAnswerFromTheMirrorsAndUnchangedValuesSendNothing)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    EXPECT_FALSE(device.IsScissorEnabled());
    device.SetViewport(RectInt{3, 4, 50, 60});
    device.SetScissorRect(RectInt{1, 1, 2, 2});
    device.SetWireframe(true);
    EXPECT_EQ(device.GetViewport().width, 50);
    // Nothing enabled the scissor explicitly: setting a rectangle turns it on, and the mirror
    // shows that without waiting for the worker.
    EXPECT_TRUE(device.IsScissorEnabled());
    EXPECT_EQ(device.GetScissorRect().x, 1);
    EXPECT_TRUE(device.GetWireframe());

    // From here on the position must not move. The first two calls set a value to what it already
    // is, and the two empty sheets have nothing to send.
    const uint32_t before = Written();
    device.SetInvertProjectionMatrix(device.GetInvertProjectionMatrix());
    device.SetStereoEyeMask(device.GetStereoEyeMask());
    // This value does change, to 3, and still writes nothing by itself. The getter below has to
    // find it in the mirror.
    device.SetStencilReference(3);
    ShaderPropertySheet empty;
    device.SetShaderPropertiesCopied(empty);
    device.SetShaderPropertiesShared(empty);
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(device.GetStencilReference(), 3);
}

// Forgetting the device state also forgets the mirrored matrices: they read as identity, in every
// mode, until the next camera sets them.
TEST_F(GfxDeviceClientTest, InvalidatingTheStateLeavesIdentityMatricesInTheMirror)
{
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        for (const Matrix4x4f* matrix : {&device.GetWorldMatrix(), &device.GetViewMatrix(),
                                         &device.GetProjectionMatrix(), &device.GetDeviceProjectionMatrix()})
            EXPECT_TRUE(*matrix == Matrix4x4f::identity);

        Matrix4x4f moved = Matrix4x4f::identity;
        moved[12] = 5.0f;
        Matrix4x4f scaled = Matrix4x4f::identity;
        scaled[0] = 3.0f;
        device.SetProjectionMatrix(scaled);
        device.SetViewMatrix(moved);
        device.SetWorldMatrix(scaled);
        // Confirms that the combined matrix has left identity, so that the checks after
        // InvalidateState cannot pass merely because nothing was ever set.
        EXPECT_FALSE(device.GetWorldViewMatrix() == Matrix4x4f::identity);
        // Cleared by hand so that the 1 expected below can only come from InvalidateState, which
        // must mark the built-in values as changed.
        device.GetBuiltinParamValuesForWrite().changed = 0;

        device.InvalidateState();
        const BuiltinParamValues& builtins = device.GetBuiltinParamValues();
        EXPECT_EQ(builtins.changed, 1);
        for (int32_t index : {kShaderMatProj, kShaderMatView, kShaderMatViewProj})
            EXPECT_TRUE(builtins.matrices[index] == Matrix4x4f::identity) << index;
        for (const Matrix4x4f* matrix :
             {&device.GetWorldMatrix(), &device.GetProjectionMatrix(), &device.GetWorldViewMatrix()})
            EXPECT_TRUE(*matrix == Matrix4x4f::identity);
        // Each round needs a device of its own. TearDown destroys once more after the last round,
        // when no device is left, so DestroyGfxDevice has to accept that.
        DestroyGfxDevice();
    }
}

// A real device that never flips the projection, as the OpenGL ES device ignores the request.
class NonFlippingDevice : public RecordingGfxDevice
{
  public:
    // Logs the request but does not pass it to the base class, so the flag that
    // GetInvertProjectionMatrix reports stays false whatever was asked.
    void SetInvertProjectionMatrix(bool enable) override { Record("SetInvertProjectionMatrix", std::tie(enable)); }
};

// The unthreaded client's transform mirror is what its shaders' built-in values come from: it keeps
// the flag, the projection and its parameters the real device keeps, whether that device flips or not.
TEST_F(GfxDeviceClientTest, TheUnthreadedClientsProjectionFlipFollowsTheRealDevice)
{
    // One kind of real device: the creator that makes it and whether it honours a request to flip.
    struct Case
    {
        const char* name;
        GfxDevice* (*creator)(GfxDeviceRenderer);
        bool flips;
    };
    const Case cases[] = {{"flipping", &RecordingGfxDevice::CreateForRenderer, true},
                          {"not flipping", &CreateRecordingDevice<NonFlippingDevice>, false}};
    // Elements 5 and 13 both lie in the y row (their index modulo 4 is 1), the row a flip negates.
    // Both are nonzero so that a change of sign can be seen.
    Matrix4x4f projection = Matrix4x4f::identity;
    projection.m_Data[5] = 2.0f;
    projection.m_Data[13] = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replaces the creator that SetUp registered. This has to come before Create, which makes
        // the real device through it.
        SetRealGfxDeviceCreator(kGfxRendererMetal, c.creator);
        GfxDeviceClient& device = Create("force-gfx-st");
        device.SetProjectionMatrix(projection);
        // A copy, since the mirror changes below. It is taken from the mirror rather than from the
        // input matrix, so the test compares signs and assumes nothing about how the client
        // converts a projection.
        const Matrix4x4f upright = device.GetBuiltinParamValues().matrices[kShaderMatProj];
        // Turning the flip on and then off shows that the signs return to the upright ones and
        // that flips do not pile up.
        for (const bool invert : {true, false})
        {
            device.SetInvertProjectionMatrix(invert);
            // With invert true, the flipping device gives true and the other false. The client
            // must report what the device did, not what it was asked to do.
            const bool flipped = invert && c.flips;
            EXPECT_EQ(device.GetInvertProjectionMatrix(), flipped);
            EXPECT_EQ(Real().GetInvertProjectionMatrix(), flipped);
            const BuiltinParamValues& mirror = device.GetBuiltinParamValues();
            EXPECT_EQ(mirror.vectors[kShaderVecProjectionParams].x == -1.0f, flipped);
            EXPECT_EQ(mirror.matrices[kShaderMatProj].m_Data[5], flipped ? -upright.m_Data[5] : upright.m_Data[5]);
            EXPECT_EQ(mirror.matrices[kShaderMatProj].m_Data[13], flipped ? -upright.m_Data[13] : upright.m_Data[13]);
        }
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
}

TEST_F(GfxDeviceClientTest, TextureParametersStayOnTheStreamWhileTheMainThreadOwnsTheDevice)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    // Nothing has been written yet; this only moves ownership of the device to the main thread.
    Drain();
    EXPECT_FALSE(device.IsSerializing());
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    device.SetViewport(RectInt{0, 0, 8, 8});
    // The call went straight to the real device, so it is counted without another wait.
    EXPECT_EQ(Real().CountCalls("SetViewport"), 1u);
    // A program made while the main thread owns the device is made here, without waiting.
    dynamic_array<uint8_t> source(kMemTempAlloc);
    GpuProgramCreationRecord record;
    GpuProgram* program = device.CreateGpuProgram(1, source, record);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(static_cast<RecordedGpuProgram*>(program)->creatingThread, Platform::GetCurrentThreadId());
    // The caller owns the program it gets back.
    delete program;
    // Last while the main thread holds the device: the worker runs it at once.
    const uint32_t before = Written();
    GfxTextureSamplingParams params{};
    params.filterMode = 1;
    device.SetTextureParams(TextureID(12), params);
    // Unlike the viewport above, texture parameters are written to the stream even though this
    // thread owns the device.
    EXPECT_GT(Written(), before);
    // Gives the device back and takes it again, which waits for the worker to run the written
    // command. Only then can the count be relied on; it must be exactly one.
    Resume();
    Drain();
    EXPECT_EQ(Real().CountCalls("SetTextureParams"), 1u);
    Resume();
}

TEST_F(GfxDeviceClientTest, BufferStagingCoversTheWholeBufferAndRefusesBytesPastTheBlock)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GfxBufferDesc desc{};
    desc.size = 32;
    auto* buffer = static_cast<ThreadedBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    // Offset 0 with size 0 asks for the whole buffer, so the staging block must be 32 bytes long.
    auto* staging = static_cast<uint8_t*>(device.BeginBufferWrite(buffer, 0, 0));
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(buffer->stagingSize, 32u);
    for (int i = 0; i < 32; ++i)
        staging[i] = static_cast<uint8_t>(i + 1);
    device.EndBufferWrite(buffer, 32);
    EXPECT_EQ(buffer->stagingData, nullptr);

    // Opens a block of 8 bytes at offset 4. Ending it with 9 bytes goes one past its end, so the
    // write is refused: one message, no command, and the staging block is still given up.
    device.BeginBufferWrite(buffer, 4, 8);
    const uint32_t before = Written();
    LogCapture log;
    device.EndBufferWrite(buffer, 9);
    EXPECT_TRUE(log.Contains("Illegal offset/size in BeginBufferWrite()"));
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(buffer->stagingData, nullptr);

    Drain();
    auto* real = static_cast<RecordingGfxBuffer*>(buffer->realBuffer);
    ASSERT_NE(real, nullptr);
    // The first write put i + 1 into byte i, so the last byte, 31, holds 32. The real buffer is
    // looked at only after Drain because the worker creates it.
    EXPECT_EQ(real->bytes[31], 32);
    Resume();
    device.DeleteBuffer(buffer);
}

TEST_F(GfxDeviceClientTest, ABufferCreatedAndDeletedInOneBatchIsSafe)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GfxBufferDesc desc{};
    desc.size = 16;
    const uint8_t bytes[16] = {};
    // The proxy is deleted at once, perhaps before the worker has made the real buffer. The
    // deletion must therefore follow the creation in the stream, and one call of each shows that
    // neither was dropped or repeated.
    device.DeleteBuffer(device.CreateBuffer(desc, bytes, 0));
    Drain();
    EXPECT_EQ(Real().CountCalls("CreateBuffer"), 1u);
    EXPECT_EQ(Real().CountCalls("DeleteBuffer"), 1u);
    Resume();
}

// Makes its default vertex buffers at construction and keeps them; notes every buffer that
// reaches its deletion while it lives.
class FixedDefaultBuffersDevice : public RecordingGfxDevice
{
  public:
    // These two creations go through CreateBuffer and are counted in the log, so the test below
    // starts from two recorded calls before the client makes any of its own.
    FixedDefaultBuffersDevice()
    {
        for (int32_t kind = 0; kind < 2; ++kind)
        {
            GfxBufferDesc desc{};
            // Room for exactly one vertex of each kind; 28 is also the stride the test below
            // expects for kind 1 when the buffers can grow.
            desc.size = kind == 0 ? 16 : 28;
            desc.target = kGfxBufferTargetVertex;
            desc.usageMode = 1;
            m_DefaultVertexBuffers[kind] = CreateBuffer(desc, nullptr, 0);
            m_DefaultVertexBufferCounts[kind] = 1;
        }
    }
    // Buffers freed by the base class's destructor are not listed: by then a virtual call no
    // longer reaches this override.
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        deleted.push_back(buffer);
        RecordingGfxDevice::DeleteBuffer(buffer);
    }
    // Static so that it outlives the device: the test reads it after DestroyGfxDevice. It is
    // shared by all rounds and must be cleared before each.
    static inline std::vector<GfxBuffer*> deleted;
};

TEST_F(GfxDeviceClientTest, FixedDefaultVertexBuffersAreProxiesOfTheRealDevicesOwn)
{
    SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<FixedDefaultBuffersDevice>);
    for (const bool fixed : {false, true})
    {
        for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
        {
            SCOPED_TRACE(std::string(mode) + (fixed ? " fixed" : " growing"));
            // Set before Create, since the client must already have settled on proxies or on
            // growing buffers when it is asked just below.
            GetGraphicsCaps().requiresDefaultVertexBuffers = !fixed;
            FixedDefaultBuffersDevice::deleted.clear();
            GfxDeviceClient& device = Create(mode);
            EXPECT_EQ(device.HasBuiltinBufferProxies(), fixed);
            // Neither of the expected strides, 0 and 28, so a call that left the variable
            // untouched would fail the check.
            uint32_t stride = 99;
            auto* proxy = static_cast<ThreadedBuffer*>(device.GetDefaultVertexBuffer(1, 3, stride));
            ASSERT_NE(proxy, nullptr);
            Drain();
            uint32_t realStride = 0;
            // Asks for one vertex, which the count of 1 set at construction covers, so the device
            // returns the buffer it already has.
            GfxBuffer* own = Real().GetDefaultVertexBuffer(1, 1, realStride);
            if (fixed)
            {
                // A stride of 0 makes every vertex read the same element, so a buffer holding one
                // vertex serves the three asked for.
                EXPECT_EQ(stride, 0u);
                EXPECT_EQ(proxy->realBuffer, own);
                EXPECT_EQ(Real().CountCalls("CreateBuffer"), 2u);
            }
            else
            {
                EXPECT_EQ(stride, 28u);
                EXPECT_NE(proxy->realBuffer, own);
                // Two of the three creations are the device's own from its constructor; the third
                // is the buffer the client had made for this request.
                EXPECT_EQ(Real().CountCalls("CreateBuffer"), 3u);
            }
            Resume();
            DestroyGfxDevice();
            // Create adds its mode to the boot data without removing an earlier one, so the old
            // mode is cleared before the next round.
            GetBootConfigData().Clear();
            // The client never hands the real device's own buffer to its deletion.
            const auto& deleted = FixedDefaultBuffersDevice::deleted;
            // The device that held this buffer is gone; the pointer serves only as an address to
            // compare and must not be followed.
            EXPECT_EQ(std::count(deleted.begin(), deleted.end(), own), 0);
            EXPECT_EQ(deleted.size(), fixed ? 0u : 1u);
        }
    }
    // The capabilities are global and the fixture does not restore them, so the flag is put back
    // for the tests that follow.
    GetGraphicsCaps().requiresDefaultVertexBuffers = true;
}

TEST_F(GfxDeviceClientTest, ConstantBuffersTakeTheJobFenceToTheWorker)
{
    // Needed before the job is scheduled, and shut down only after the device is destroyed, so the
    // render thread never waits on a fence of a stopped job system.
    InitializeJobSystem();
    {
        GfxDeviceClient& device = Create("force-gfx-mt");
        void* blocks[1] = {};
        const int32_t sizes[1] = {16};
        const int32_t ids[1] = {7};
        device.AllocateTempConstantBuffers(blocks, 1, sizes);
        ASSERT_NE(blocks[0], nullptr);
        // The job may still be filling the block when the next call is made. The test neither
        // waits for it nor frees the block.
        JobFence fence = ScheduleJobReturnFence([](void* block) { std::memset(block, 0x5A, 16); }, blocks[0], 0);
        device.UpdateConstantBuffersAndFree(fence, blocks, ids, sizes, 1);
        // The call takes the fence over and leaves the caller's empty. Waiting for the job is now
        // the worker's task, and the 16 bytes of 0x5A below show that it read the block only after
        // the job had filled it.
        EXPECT_TRUE(fence.IsEmpty());
        Drain();
        ASSERT_EQ(Real().GetConstantBufferUploads().size(), 1u);
        EXPECT_EQ(Real().GetConstantBufferUploads()[0].bytes, std::vector<uint8_t>(16, 0x5A));
        Resume();
        DestroyGfxDevice();
    }
    ShutdownJobSystem();
}

TEST_F(GfxDeviceClientTest, SmallCommandsReachTheWorkerInBlocksAndAWaitPublishesTheRest)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    ThreadedStreamBuffer& stream = *device.GetCurrentStream();
    const float constants[4] = {1, 2, 3, 4};
    device.UpdateConstantBuffer(3, constants, sizeof(constants));
    // One command and its data: less than a block, still held back.
    EXPECT_GT(stream.GetUnpublishedSize(), sizeof(constants));
    EXPECT_LT(stream.GetUnpublishedSize(), GfxDeviceClient::kPublishBlock);
    int updates = 1;
    // Ends with the update that fills a block, when publishing brings the unpublished size back to
    // 0. The assertion inside keeps a full block from being held back.
    while (stream.GetUnpublishedSize() != 0)
    {
        ASSERT_LT(stream.GetUnpublishedSize(), GfxDeviceClient::kPublishBlock);
        device.UpdateConstantBuffer(3, constants, sizeof(constants));
        ++updates;
    }
    // More than 50 updates carry at least 51 * 16 = 816 bytes of constants, so commands are
    // gathered and not published one at a time.
    EXPECT_GT(updates, 50);
    // Leaves a remainder smaller than a block, marked by its id, 4. Drain has to publish it, or
    // the worker would never see this last update.
    device.UpdateConstantBuffer(4, constants, sizeof(constants));
    ++updates;
    EXPECT_NE(stream.GetUnpublishedSize(), 0u);
    Drain();
    const auto& uploads = Real().GetConstantBufferUploads();
    ASSERT_EQ(uploads.size(), static_cast<size_t>(updates));
    EXPECT_EQ(uploads.back().bufferId, 4);
    EXPECT_EQ(uploads.back().bytes.size(), sizeof(constants));
    Resume();
}

TEST_F(GfxDeviceClientTest, ABatchSeveralTimesTheRingReachesTheWorkerWholeAndInOrder)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    // Short sizes of every copy width, and sizes on both sides of the limit of data written in one
    // piece with its command, so commands of both forms meet the ring's end at many places.
    const uint32_t sizes[] = {1,
                              3,
                              6,
                              12,
                              20,
                              40,
                              64,
                              GfxDeviceClient::kFramedBlockLimit - 4,
                              GfxDeviceClient::kFramedBlockLimit,
                              GfxDeviceClient::kFramedBlockLimit + 4,
                              3000};
    const size_t sizeCount = sizeof(sizes) / sizeof(sizes[0]);
    std::vector<uint8_t> bytes(3000);
    uint64_t written = 0;
    int32_t count = 0;
    Matrix4x4f world = Matrix4x4f::identity;
    const GfxVertexStream stream{nullptr, 16, 0};
    while (written < 3ull * GfxDeviceClient::kRingSize)
    {
        const uint32_t size = sizes[size_t(count) % sizeCount];
        // Byte j of command n is n * 7 + j modulo 256. Command 40 starts at 280 - 256 = 24, then
        // 25, 26 and so on, so data from a neighbouring command or a shifted copy shows up.
        for (uint32_t j = 0; j < size; ++j)
            bytes[j] = static_cast<uint8_t>(count * 7 + j);
        // The same vector is refilled in the next round, so the client must have copied the data
        // by the time this returns.
        device.UpdateConstantBuffer(count, bytes.data(), static_cast<int32_t>(size));
        // The matrix differs in each round, so the call is not dropped as an unchanged value.
        world.m_Data[12] = static_cast<float>(count);
        device.SetWorldMatrix(world);
        GfxDrawRange range{};
        range.vertexCount = static_cast<uint32_t>(count);
        device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, nullptr);
        // A tally kept by the test, not read from the stream: the data plus a flat 160 per round,
        // so 64 bytes of data add 224. It only decides when the loop ends.
        written += size + 160;
        ++count;
    }
    Drain();
    const auto& uploads = Real().GetConstantBufferUploads();
    ASSERT_EQ(uploads.size(), static_cast<size_t>(count));
    // Upload i must carry id i, its own size and its own bytes, which proves order as well as
    // content. The assertions stop at the first mismatch instead of reporting every byte after it.
    for (int32_t i = 0; i < count; ++i)
    {
        ASSERT_EQ(uploads[i].bufferId, i);
        const uint32_t size = sizes[size_t(i) % sizeCount];
        ASSERT_EQ(uploads[i].bytes.size(), size) << i;
        for (uint32_t j = 0; j < size; ++j)
            ASSERT_EQ(uploads[i].bytes[j], static_cast<uint8_t>(i * 7 + j)) << i << " byte " << j;
    }
    const auto& draws = Real().GetDrawnRanges();
    ASSERT_EQ(draws.size(), static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        ASSERT_EQ(draws[i].range.vertexCount, static_cast<uint32_t>(i));
    EXPECT_EQ(Real().GetWorldMatrix().m_Data[12], static_cast<float>(count - 1));
    Resume();
}

TEST(GfxDeviceClientStream, APropertySheetLargerThanTheInlineLimitIsRefused)
{
    // Built directly and not through device creation; the test looks only at the stream and the
    // log.
    GfxDeviceClient client(kMemGfxDevice, 0, 4096, true);
    ShaderPropertySheet sheet;
    // 1000 floats are 4000 bytes of values, set against the 4096 given to the client. The sheet
    // must be refused whole, with one message and no part of it written.
    std::vector<float> values(1000, 1.0f);
    sheet.SetFloatArray(FastPropertyName("big"), values.data(), 1000);
    LogCapture log;
    const uint32_t before = client.GetCurrentStream()->GetWritePosition();
    client.SetShaderPropertiesCopied(sheet);
    EXPECT_EQ(client.GetCurrentStream()->GetWritePosition(), before);
    EXPECT_EQ(log.GetCount(), 1u);

    // A small sheet sent afterwards still goes through, so a refusal does not leave the client
    // stuck.
    ShaderPropertySheet small;
    small.SetFloat(FastPropertyName("one"), 1.0f);
    client.SetShaderPropertiesCopied(small);
    EXPECT_GT(client.GetCurrentStream()->GetWritePosition(), before);
}

TEST(GfxDeviceClientStream, ACombinedProgramMarksTheVertexAndFragmentStagesActive)
{
    GfxDeviceClient client(kMemGfxDevice, 0, 4096, true);
    StagedProgram combined(6);
    GpuProgramParameters parameters;
    parameters.ComputeValuesSize();
    // Only slot 1 is filled and the rest are null, yet stages 1 and 2 must both read as active.
    // Stage 0 shows that the others are not switched on as well.
    const GpuProgram* programs[kShaderTypeCount] = {nullptr, &combined};
    const GpuProgramParameters* layouts[kShaderTypeCount] = {nullptr, &parameters};
    const uint8_t* buffers[kShaderTypeCount] = {};
    client.SetShadersMainThread(programs, layouts, buffers);
    EXPECT_TRUE(client.IsShaderActive(1));
    EXPECT_TRUE(client.IsShaderActive(2));
    EXPECT_FALSE(client.IsShaderActive(0));
}

// The same operations in modes 0, 1 and 2; the recording device's log is taken once the device
// has run them all.
std::vector<Call> RunSequence(GfxDevice& device, RecordingGfxDevice& real, GfxDeviceClient* client)
{
    GfxBlendState blend{};
    blend.targets[0].writeMask = 15;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState(GfxDepthState{1, 4}));
    device.SetStencilState(device.CreateStencilState(GfxStencilState{}), 2);
    device.SetRasterState(device.CreateRasterState(GfxRasterState{2, 0, 0.0f, 1, {}}));

    Matrix4x4f world = Matrix4x4f::identity;
    world.m_Data[12] = 5.0f;
    device.SetWorldMatrix(world);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetProjectionMatrix(Matrix4x4f::identity);
    device.SetInvertProjectionMatrix(true);
    device.SetStereoEyeMask(1);
    // Repeats the value on purpose: the logs are compared later, so the repeat must leave the same
    // trace, or none, in each mode.
    device.SetStereoEyeMask(1);
    device.SetViewport(RectInt{0, 0, 320, 240});
    device.SetScissorRect(RectInt{10, 10, 100, 100});
    device.DisableScissor();
    const GfxTextureBinding bindings[2] = {{0, 0, 0, TextureID(21)}, {1, 1, 0, TextureID(22)}};
    device.SetTextures(kShaderFragment, 2, bindings);

    ShaderPropertySheet copied;
    copied.SetFloat(FastPropertyName("copied"), 2.5f);
    device.SetShaderPropertiesCopied(copied);
    auto* shared = VORUN_NEW(ShaderPropertySheet, kMemShader)(MemLabelId(kMemShader));
    shared->SetFloat(FastPropertyName("shared"), 4.0f);
    device.SetShaderPropertiesShared(*shared);
    // Gives up the test's reference while the worker may not have read the sheet yet. Whoever
    // still needs the sheet has to hold a reference of its own.
    shared->Release();

    GfxBufferDesc small{};
    small.size = 64;
    std::vector<uint8_t> bytes(64, 3);
    GfxBuffer* a = device.CreateBuffer(small, bytes.data(), 0);
    GfxBufferDesc large{};
    // 10 MiB, more than the threaded client's whole 8 MiB ring, so the update below cannot go
    // through it as one block.
    large.size = 10u << 20;
    GfxBuffer* b = device.CreateBuffer(large, nullptr, 0);
    std::vector<uint8_t> big(large.size);
    // The value steps up every 4096 bytes and wraps after 256 steps, or 1 MiB: byte 8192 holds 2
    // and byte 1048576 holds 0 again. Pieces swapped within 1 MiB are noticed.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i / 4096);
    device.UpdateBuffer(b, big.data(), 0);
    auto* mapped = static_cast<uint8_t*>(device.BeginBufferWrite(a, 8, 16));
    std::fill(mapped, mapped + 16, uint8_t{9});
    device.EndBufferWrite(a, 16);

    void* blocks[2] = {};
    const int32_t sizes[2] = {16, 32};
    const int32_t ids[2] = {3, 4};
    device.AllocateTempConstantBuffers(blocks, 2, sizes);
    // Block 0 is filled by a job and block 1 on this thread, so the fence covers only the first.
    // The job system must be running when this sequence is called.
    JobFence fence = ScheduleJobReturnFence([](void* block) { std::memset(block, 1, 16); }, blocks[0], 0);
    std::memset(blocks[1], 2, 32);
    device.UpdateConstantBuffersAndFree(fence, blocks, ids, sizes, 2);

    // The program and its parameters live on the stack. The wait for the worker further down comes
    // before this function returns, so they outlast the commands that refer to them.
    StagedProgram vertex(1);
    GpuProgramParameters parameters;
    parameters.ComputeValuesSize();
    const GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex};
    const GpuProgramParameters* layouts[kShaderTypeCount] = {nullptr, &parameters};
    const uint8_t* buffers[kShaderTypeCount] = {};
    {
        // The direct device logs its refusal of this call; the capture takes that message in and
        // ends with the block.
        LogCapture refusedInDirectMode;
        device.SetShadersMainThread(programs, layouts, buffers);
    }

    dynamic_array<uint8_t> source(kMemTempAlloc);
    source.push_back('s');
    GpuProgramCreationRecord record;
    GpuProgram* program = device.CreateGpuProgram(1, source, record);
    EXPECT_NE(program, nullptr);
    delete program;

    // The recorder may be read only once the worker has run everything. The direct device has no
    // client and nothing to wait for.
    if (client != nullptr)
        client->AcquireThreadOwnership();
    EXPECT_TRUE(real.GetInvertProjectionMatrix());
    EXPECT_EQ(real.GetStereoEyeMask(), 1);
    // A client returns proxies, so the real buffer is taken from inside; the direct device returns
    // the real buffer itself.
    auto* realLarge =
        dynamic_cast<RecordingGfxBuffer*>(client != nullptr ? static_cast<ThreadedBuffer*>(b)->realBuffer : b);
    EXPECT_TRUE(realLarge != nullptr && realLarge->bytes == big);
    // Copied while this thread still holds the device, as the worker may add to the log after the
    // release. The deletions below come later and so are not part of the comparison.
    std::vector<Call> calls = real.GetCalls();
    if (client != nullptr)
        client->ReleaseThreadOwnership();
    device.DeleteBuffer(a);
    device.DeleteBuffer(b);
    return calls;
}

// What differs between the modes by design: the direct device is asked to bind shaders the way
// only the client may (and refuses), and the threaded client allocates temporary constant blocks
// itself.
std::vector<Call> WithoutModeSpecificCalls(std::vector<Call> calls)
{
    // Removes calls by name and keeps the rest in order, so comparing two results still checks
    // order and arguments.
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const Call& call)
                               {
                                   return call.name == "SetShadersMainThread" || call.name == "SetShadersThreadable" ||
                                          call.name == "AllocateTempConstantBuffers";
                               }),
                calls.end());
    return calls;
}

// Adds the job system that RunSequence needs for its constant blocks.
class GfxDeviceClientEndToEndTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        InitializeJobSystem();
    }
    // The reverse of SetUp: the device and its worker go first, while the job system they may wait
    // on still runs.
    void TearDown() override
    {
        GfxDeviceClientTest::TearDown();
        ShutdownJobSystem();
    }
    // Does not use Create, which expects a client and would fail in direct mode. There the cast
    // gives null, and RunSequence takes that as its sign to skip waiting and proxies.
    std::vector<Call> RunIn(const char* mode)
    {
        GetBootConfigData().Clear();
        GetBootConfigData().Set(mode, "");
        GfxDevice* device = CreateGfxDevice(4);
        EXPECT_NE(device, nullptr);
        client = dynamic_cast<GfxDeviceClient*>(device);
        auto& real = static_cast<RecordingGfxDevice&>(GetRealGfxDevice());
        std::vector<Call> calls = RunSequence(*device, real, client);
        DestroyGfxDevice();
        // The device is destroyed, so the fixture's pointer must not keep referring to it.
        client = nullptr;
        return calls;
    }
};

TEST_F(GfxDeviceClientEndToEndTest, TheRenderThreadRunsTheSameSequenceAsTheDirectPaths)
{
    const std::vector<Call> direct = RunIn("force-gfx-direct");
    const std::vector<Call> unthreaded = RunIn("force-gfx-st");
    const std::vector<Call> threaded = RunIn("force-gfx-mt");
    // Guards against logs that are equal only because they are nearly empty.
    EXPECT_GT(threaded.size(), 10u);
    // The sequence asks for temporary constant blocks once. The unthreaded client passes that to
    // the real device and the threaded one does not, which makes its log one call shorter.
    EXPECT_EQ(threaded.size(), unthreaded.size() - 1);
    EXPECT_EQ(WithoutModeSpecificCalls(threaded), WithoutModeSpecificCalls(unthreaded));
    EXPECT_EQ(WithoutModeSpecificCalls(threaded), WithoutModeSpecificCalls(direct));
    // The filter removes shader binding from both comparisons, so it is checked here: the one
    // program bound must reach the real device exactly once.
    EXPECT_EQ(std::count(threaded.begin(), threaded.end(), Call{"SetShadersThreadable", "1v"}), 1);
}
} // namespace
