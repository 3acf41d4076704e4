/*
 * Writes graphics commands by hand into a stream, lets a GfxDeviceWorker replay them, and checks
 * which calls and data arrive at a RecordingGfxDevice. A command is an id followed by its payload
 * in the order and widths the worker reads. One fixture writes a whole script into a growable
 * stream and replays it on the test's own thread, so results can be read as soon as the run
 * returns. The other keeps a render thread reading from a small ring, so its tests wait on a
 * semaphore, fence or finished request before they look at results.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Platform/System/PlatformTickClock.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GpuProgramCreation.h"
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/FormatString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace GfxDeviceWorkerTests
{

using namespace GfxCommandStream;

namespace
{
using Call = RecordingGfxDevice::Call;

// The worker over a recording stream on this thread: a script is written, then run to its end.
class GfxDeviceWorkerScriptTest : public ::testing::Test
{
  protected:
    // The worker keeps using the fixture's stream and device by address, so both are members that
    // live until after TearDown.
    void SetUp() override
    {
        worker = CreateGfxDeviceWorker(&stream);
        worker->SetRealDevice(&device);
    }
    void TearDown() override
    {
        // The device belongs to the fixture, so it is detached before the worker is deleted.
        worker->SetRealDevice(nullptr);
        VORUN_DELETE(worker, kMemNewDelete);
    }
    // Writes the id alone. The caller must write the matching payload straight after it, because a
    // payload that is too short or too long makes the worker take the wrong bytes for the next id.
    void Command(int32_t id) { Write<int32_t>(stream, id); }
    // Runs everything written so far.
    void RunScript()
    {
        // The end command is what makes Run return on this thread. Calls are cleared just before
        // the run, so a test that runs several scripts sees the calls of the latest one, while
        // buffers, states and counters carry over.
        Command(kGfxCmd_EndStream);
        stream.WriteSubmitData();
        device.ClearCalls();
        worker->Run(stream);
    }

    // Growable, because nothing reads the stream while a script is being written; a writer waiting
    // for room here would wait forever.
    ThreadedStreamBuffer stream{ThreadedStreamBuffer::kModeGrowable, 0, kMemTest};
    RecordingGfxDevice device;
    GfxDeviceWorker* worker = nullptr;
};

TEST_F(GfxDeviceWorkerScriptTest, StateCommandsReachTheDeviceWithTheirPayloads)
{
    Command(kGfxCmd_SetViewport);
    Write(stream, RectInt{1, 2, 30, 40});
    Command(kGfxCmd_SetScissorRect);
    Write(stream, RectInt{5, 6, 7, 8});
    Command(kGfxCmd_DisableScissor);
    // A bool cell counts its first byte only; a 32-bit flag counts all four bytes.
    Command(kGfxCmd_SetBackfaceMode);
    // In little-endian order 0x100 is stored as the bytes 00 01 00 00. The first byte alone gives
    // false for the backface mode, while the whole cell gives true for the sRGB flag below. A
    // value of 1 could not tell the two readings apart.
    Write<int32_t>(stream, 0x100);
    Command(kGfxCmd_SetSRGBWrite);
    Write<int32_t>(stream, 0x100);
    Command(kGfxCmd_SetWireframe);
    Write<int32_t>(stream, 0);
    Command(kGfxCmd_Clear);
    // The payload is seven 32-bit cells, with the floats given as bit patterns: 0x3F800000 is 1.0
    // and 0x3F000000 is 0.5. They come out as 3, the colour (1 0 0 1), 0.5 and 9.
    Write(stream, std::array<uint32_t, 7>{3, 0x3F800000, 0, 0, 0x3F800000, 0x3F000000, 9});
    const GfxTextureBinding bindings[2] = {{0, 0, 0, TextureID(11)}, {1, -1, 0, TextureID(12)}};
    Command(kGfxCmd_SetTextures);
    Write<int32_t>(stream, 1);
    // This cell is the number of bindings and must match the array written after it.
    Write<int32_t>(stream, 2);
    WriteArray(stream, bindings, 2);
    Command(kGfxCmd_SetForceCullMode);
    Write<int32_t>(stream, 2);
    RunScript();

    // The whole list is compared, so a missing, extra or reordered call fails as well as a wrong
    // argument.
    const std::vector<Call> expected = {
        {"SetViewport", "(1 2 30 40)"}, {"SetScissorRect", "(5 6 7 8)"}, {"DisableScissor", ""},
        {"SetBackfaceMode", "false"},   {"SetSRGBWrite", "true"},        {"SetWireframe", "false"},
        {"Clear", "3,(1 0 0 1),0.5,9"}, {"SetTextures", "1,2,ptr"},      {"SetForceCullMode", "2"},
    };
    EXPECT_EQ(device.GetCalls(), expected);
}

TEST_F(GfxDeviceWorkerScriptTest, SkinUpdatesWithoutTheirBufferStillReleaseTheirRecord)
{
    // As on the direct path, a missing buffer is handed on as none: the device releases the skin
    // record and the stream goes on with the next command.
    SkinMeshInfo* bones = CreateSkinMeshInfo(2, 0);
    SkinMeshInfo* pose = CreateSkinMeshInfo(2, 0);
    // The extra reference keeps each record alive past the run. The device gives up the script's
    // reference, so a count of 1 is left, and the test releases that one itself.
    bones->AddRef();
    pose->AddRef();
    Command(kGfxCmd_UpdateSkinBonesBuffer);
    Write(stream, static_cast<ThreadedBuffer*>(nullptr));
    Write(stream, bones);
    Command(kGfxCmd_UpdateSkinPoseBuffer);
    Write(stream, static_cast<ThreadedGPUSkinPoseBuffer*>(nullptr));
    Write(stream, pose);
    // A plain command at the end acts as a marker: it is recorded if the worker consumed exactly
    // the payloads before it. Several tests below use it the same way.
    Command(kGfxCmd_DisableScissor);
    RunScript();
    EXPECT_EQ(bones->refCount.load(), 1);
    EXPECT_EQ(pose->refCount.load(), 1);
    EXPECT_EQ(device.CountCalls("DisableScissor"), 1u);
    ReleaseSkinMeshInfo(bones);
    ReleaseSkinMeshInfo(pose);
}

TEST_F(GfxDeviceWorkerScriptTest, AnUnhandledIdIsReportedWithTheCommandBeforeItAndSkipped)
{
    // Capture starts before the run, so the nine messages counted below come from the nine ids in
    // the loop.
    LogCapture log;
    Command(kGfxCmd_DisableScissor);
    for (int32_t id : {10048, 10123, 10131, 10138, 10144, 10152, 10183, 9999, kGfxCommandLast + 1})
        Command(id);
    // A command with a payload after the bad ids shows that each of them was skipped as a bare id,
    // with nothing else consumed.
    Command(kGfxCmd_SetViewport);
    Write(stream, RectInt{0, 0, 4, 4});
    RunScript();
    // 10031 is the id of DisableScissor, written just before. A rejected id also becomes the last
    // command, which is why the next message names 10048.
    EXPECT_TRUE(log.Contains("Gfx command not handled: 10048 (Last command: 10031)"));
    EXPECT_TRUE(log.Contains("Gfx command not handled: 10123 (Last command: 10048)"));
    EXPECT_TRUE(
        log.Contains(FormatString("Gfx command not handled: %d (Last command: 9999)", kGfxCommandLast + 1).c_str()));
    EXPECT_EQ(log.GetCount(), 9u);
    EXPECT_EQ(device.CountCalls("SetViewport"), 1u);
    EXPECT_EQ(worker->GetLastCommand(), kGfxCmd_EndStream);
}

TEST_F(GfxDeviceWorkerScriptTest, TheCPUFenceCounterSkipsZero)
{
    // Each pair is a start value and the value after one fence. From -1 the increment gives 0,
    // which is skipped, so the counter lands on 1 just as it does from 0.
    for (const auto& [start, expected] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {-1, 1}, {41, 42}})
    {
        worker->SetCPUFenceCounter(start);
        Command(kGfxCmd_InsertCPUFence);
        RunScript();
        EXPECT_EQ(worker->GetCPUFenceCounter(), expected);
        // Takes the signal the fence raised, so none is left over for the next round. The worker
        // ran on this same thread, so without a signal this wait would never return.
        worker->GetCPUFenceSemaphore().WaitForSignal();
    }
}

// The clock source is a plain function pointer with no user data, so the scripted time has to be a
// global.
uint64_t g_ScriptedTicks = 0;
uint64_t ReadScriptedTicks() { return g_ScriptedTicks; }

TEST_F(GfxDeviceWorkerScriptTest, TheRenderThreadsWaitsAreLeftOutOfItsFrameTime)
{
    // Installed before the frame begins, so no wait is timed partly by the real clock.
    Platform::SetTickClockSource(&ReadScriptedTicks);
    Command(kGfxCmd_BeginFrameStats);
    RunScript();
    EXPECT_EQ(GfxDeviceWorker::GetRenderThreadWaitTicks(), 0u);
    EXPECT_EQ(device.GetFrameStats().draw.timingActive, 1);
    // The render thread slept 100 s waiting for commands, by the scripted clock.
    g_ScriptedTicks = 1000;
    // True marks the start of a wait and false its end. The wait runs from tick 1000 to
    // 100000001000, which adds 100000000000 ticks, or 100 s in nanoseconds.
    GfxDeviceWorker::WorkerWaitTimer(nullptr, true);
    g_ScriptedTicks += 100000000000ull;
    GfxDeviceWorker::WorkerWaitTimer(nullptr, false);
    EXPECT_EQ(GfxDeviceWorker::GetRenderThreadWaitTicks(), 100000000000ull);
    // Kept so that the last check can show that ending the frame statistics leaves this value
    // alone.
    const float frameTime = device.GetFrameStats().draw.frameTime;
    Command(kGfxCmd_EndFrameStats);
    RunScript();
    EXPECT_EQ(device.GetFrameStats().draw.timingActive, 0);
    // Hardly any real time passes between the two commands, yet 100 s of waiting are taken off, so
    // the result is far below zero. A positive value would mean the wait was still counted.
    EXPECT_LT(device.GetFrameStats().draw.renderThreadFrameTime, -50.0f);
    EXPECT_EQ(device.GetFrameStats().draw.frameTime, frameTime);
    // Drops the scripted source so that later tests do not read a clock that stands still.
    Platform::SetTickClockSource(nullptr);
}

TEST_F(GfxDeviceWorkerScriptTest, StateProxiesAreFilledByTheirCreationAndUsedByLaterCommands)
{
    // The stream carries the address of the proxy, not a copy, so the proxies must outlive the
    // run. The worker stores the real state in them, and the checks read it from there.
    ClientDeviceBlendState blend{};
    blend.descriptor.targets[0].writeMask = 15;
    ClientDeviceStencilState stencil{};
    Command(kGfxCmd_CreateBlendState);
    Write(stream, &blend);
    Command(kGfxCmd_SetBlendState);
    Write(stream, &blend);
    Command(kGfxCmd_CreateStencilState);
    Write(stream, &stencil);
    Command(kGfxCmd_SetStencilState);
    Write(stream, &stencil);
    // The stencil command has a second cell after the proxy; it arrives as the 7 in "ptr,7".
    Write<uint32_t>(stream, 7);
    RunScript();
    ASSERT_NE(blend.realState, nullptr);
    EXPECT_EQ(blend.realState->sourceState.targets[0].writeMask, 15);
    EXPECT_NE(stencil.realState, nullptr);
    EXPECT_EQ(device.GetCallsNamed("SetStencilState").at(0).arguments, "ptr,7");
}

// A render job may use a state object whose creation another job, replayed later, recorded: the
// first use makes the real state and the late creation leaves it as it is.
TEST_F(GfxDeviceWorkerScriptTest, AStateProxyUsedBeforeItsCreationGetsItsRealStateAtTheUse)
{
    // The descriptors are filled in up front, because the first use has nothing else to build the
    // real state from. The mask of 7 is checked later to show that it was used.
    ClientDeviceBlendState blend{};
    blend.descriptor.targets[0].writeMask = 7;
    ClientDeviceDepthState depth{};
    depth.descriptor.depthWrite = 1;
    ClientDeviceStencilState stencil{};
    ClientDeviceRasterState raster{};
    raster.descriptor.cullMode = 1;
    Command(kGfxCmd_SetBlendState);
    Write(stream, &blend);
    Command(kGfxCmd_SetDepthState);
    Write(stream, &depth);
    Command(kGfxCmd_SetStencilState);
    Write(stream, &stencil);
    Write<uint32_t>(stream, 3);
    Command(kGfxCmd_SetRasterState);
    Write(stream, &raster);
    // This creation comes after the use, so it must find the real state in place. A second one
    // would raise the creation count to 2.
    Command(kGfxCmd_CreateBlendState);
    Write(stream, &blend);
    RunScript();
    ASSERT_NE(blend.realState, nullptr);
    EXPECT_EQ(blend.realState->sourceState.targets[0].writeMask, 7);
    EXPECT_NE(depth.realState, nullptr);
    EXPECT_NE(stencil.realState, nullptr);
    EXPECT_NE(raster.realState, nullptr);
    EXPECT_EQ(device.CountCalls("CreateBlendState"), 1u);
    EXPECT_EQ(device.GetCallsNamed("SetStencilState").at(0).arguments, "ptr,3");
    // The order of names shows that the state was created before it was set.
    const std::vector<std::string> names = device.GetCallNames();
    const auto create = std::find(names.begin(), names.end(), "CreateBlendState");
    const auto set = std::find(names.begin(), names.end(), "SetBlendState");
    EXPECT_LT(create, set);
}

TEST_F(GfxDeviceWorkerScriptTest, AVertexDeclarationProxyIsResolvedOnce)
{
    VertexChannelLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    ThreadedVertexDeclaration proxy(layout);
    // Written to the stream as one block, so the order, widths and padding of the members must
    // match what the worker reads. Here there is no index buffer, a stride of 2, no vertex streams
    // and one range.
    struct
    {
        ThreadedBuffer* index;
        uint32_t indexStride, streamCount, rangeCount;
        VertexDeclaration* declaration;
    } draw{nullptr, 2, 0, 1, &proxy};
    const GfxDrawRange range{0, 0, 3, 0, 0, 3, 0, 0};
    for (int i = 0; i < 2; ++i)
    {
        Command(kGfxCmd_DrawBuffers);
        Write(stream, draw);
        // An empty array is still written for the zero streams, to keep the cells in the order the
        // worker expects.
        WriteArray<GfxVertexStream>(stream, nullptr, 0, true);
        WriteArray(stream, &range, 1);
    }
    RunScript();
    EXPECT_NE(proxy.realDeclaration, nullptr);
    // Both draws carry the same proxy. The first stores the real declaration in it and the second
    // reuses that, so two draws make one declaration.
    EXPECT_EQ(device.GetDeclarationCache().created, 1);
    EXPECT_EQ(device.CountCalls("DrawBuffers"), 2u);
}

TEST_F(GfxDeviceWorkerScriptTest, BufferCommandsCreateWriteAndDeleteTheRealBuffer)
{
    // Allocated on the heap and not freed by the test, which also leaves it alone once the delete
    // command has run.
    auto* proxy = VORUN_NEW(ThreadedBuffer, kMemGfxThread)();
    proxy->desc.size = 16;
    const uint8_t initial[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Command(kGfxCmd_CreateBuffer);
    Write(stream, proxy);
    WriteByte(stream, true);
    Write<uint32_t>(stream, 0);
    stream.WriteDataBlock(initial, 16);
    struct
    {
        ThreadedBuffer* buffer;
        uint64_t offset, size;
    } write{proxy, 4, 12};
    // The bytes count up from 90, so the value found at an offset tells which patch byte landed
    // there. The thirteenth, 102, must never reach the buffer.
    const uint8_t patch[13] = {90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102};
    // Exactly to the end of the buffer: written.
    Command(kGfxCmd_EndBufferWrite);
    Write(stream, write);
    stream.WriteDataBlock(patch, 12);
    // One byte more (and an offset that wraps the sum): refused, the block still consumed.
    write.size = 13;
    // 4 + 13 = 17 is past the 16 bytes of the buffer, whereas 4 + 12 = 16 just fits.
    Command(kGfxCmd_EndBufferWrite);
    Write(stream, write);
    stream.WriteDataBlock(patch, 13);
    // The largest 64-bit offset plus 2 wraps round to 1, which would pass a simple check of the
    // sum against 16.
    write = {proxy, ~uint64_t{0}, 2};
    Command(kGfxCmd_EndBufferWrite);
    Write(stream, write);
    stream.WriteDataBlock(patch, 2);
    Command(kGfxCmd_DisableScissor);
    LogCapture log;
    RunScript();

    auto* real = static_cast<RecordingGfxBuffer*>(proxy->realBuffer);
    ASSERT_NE(real, nullptr);
    // Bytes 0 to 3 keep their initial values and the patch starts at offset 4 with 90. Its twelfth
    // byte, 101, falls on the last byte, 15.
    EXPECT_EQ(std::vector<uint8_t>(real->bytes.begin(), real->bytes.begin() + 6),
              (std::vector<uint8_t>{1, 2, 3, 4, 90, 91}));
    EXPECT_EQ(real->bytes[15], 101);
    EXPECT_EQ(log.GetCount(), 2u);
    EXPECT_TRUE(log.Contains("Illegal offset/size in BeginBufferWrite()"));
    EXPECT_EQ(device.CountCalls("BeginBufferWrite"), 1u);
    EXPECT_EQ(device.CountCalls("DisableScissor"), 1u);

    // Deleted in a second script, since the checks above still need the real buffer.
    Command(kGfxCmd_DeleteBuffer);
    Write(stream, proxy);
    RunScript();
    EXPECT_EQ(device.GetLiveBufferCount(), 0u);
}

TEST_F(GfxDeviceWorkerScriptTest, AConstantBufferUpdateOfSizeZeroPassesNoData)
{
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Command(kGfxCmd_UpdateConstantBuffer);
    // The cells are the buffer id and the size. With size 0 no data block is written, so a worker
    // that looked for one would eat into the next command.
    Write(stream, std::array<uint64_t, 2>{5, 0});
    Command(kGfxCmd_UpdateConstantBuffer);
    Write(stream, std::array<uint64_t, 2>{6, 8});
    stream.WriteDataBlock(bytes, 8);
    RunScript();
    const auto& uploads = device.GetConstantBufferUploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_TRUE(uploads[0].bytes.empty());
    EXPECT_EQ(uploads[1].bytes, std::vector<uint8_t>(bytes, bytes + 8));
}

TEST_F(GfxDeviceWorkerScriptTest, ComputeConstantBufferCommandsPassAtMostSixteenBuffersAndReadEveryRecord)
{
    // One more than the limit of sixteen. All 17 pointers must still be read, or the last would be
    // taken for the next command id.
    std::vector<ClientComputeConstantBuffer> records(17);
    Command(kGfxCmd_CreateComputeConstantBuffers);
    Write<uint32_t>(stream, 17);
    for (ClientComputeConstantBuffer& record : records)
        Write(stream, &record);
    Command(kGfxCmd_DisableScissor);
    LogCapture log;
    RunScript();
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(device.GetCallsNamed("CreateComputeConstantBuffers").at(0).arguments, "16");
    // Index 15 is the last record to get an id; index 16 keeps its initial 0.
    EXPECT_EQ(records[15].bufferId, 115u);
    EXPECT_EQ(records[16].bufferId, 0u);
    EXPECT_EQ(device.CountCalls("DisableScissor"), 1u);
}

TEST_F(GfxDeviceWorkerScriptTest, RenderTargetsWithoutARealSurfaceBindTheBackBuffer)
{
    RenderSurfaceBase* backColor = device.GetBackBufferColorSurface().object;
    RenderSurfaceBase* backDepth = device.GetBackBufferDepthSurface().object;
    RenderSurfaceBase realColor{};
    realColor.colorSurface = 1;
    // Its real surface is null. Together with the null depth pointer below, this covers both ways
    // a target can lack a real surface.
    ClientDeviceRenderSurface pending{};
    ClientDeviceRenderSurface bound{};
    bound.m_RealSurface = &realColor;
    GfxRenderTargetSetup setup{};
    setup.color[0] = &bound;
    setup.color[1] = &pending;
    setup.colorCount = 2;
    setup.depth = nullptr;
    Command(kGfxCmd_SetRenderTargetsImpl);
    Write(stream, setup);
    RunScript();
    EXPECT_EQ(device.GetActiveRenderColorSurface(0).object, &realColor);
    EXPECT_EQ(device.GetActiveRenderColorSurface(1).object, backColor);
    EXPECT_EQ(device.GetActiveRenderDepthSurface().object, backDepth);
}

TEST_F(GfxDeviceWorkerScriptTest, ARenderPassIsRebuiltWithRealSurfacesAndItsEmptyListsStayEmpty)
{
    RenderSurfaceBase real{};
    real.colorSurface = 1;
    real.width = real.height = 64;
    real.samples = 1;
    ClientDeviceRenderSurface surface{};
    surface.m_RealSurface = &real;
    Command(kGfxCmd_BeginRenderPass);
    // The payload is nested: the number of subpasses, then for this one its inputs, its colours
    // and a read-only depth byte, and after that the number of attachments and their records. Each
    // list has its 64-bit count in front, even when it is empty.
    Write<uint64_t>(stream, 1);
    Write<uint64_t>(stream, 0); // no inputs
    WriteArray<int32_t>(stream, nullptr, 0);
    Write<uint64_t>(stream, 1);
    const int32_t color = 0;
    WriteArray(stream, &color, 1);
    WriteByte(stream, true);
    Write<uint64_t>(stream, 1);
    struct
    {
        ClientDeviceRenderSurface* surface;
        int32_t load, store;
        float clear[4];
        int32_t packed, reserved;
    } attachment{&surface, kLoadActionClear, kStoreActionStore, {0, 0, 0, 1}, 0, 0};
    WriteArray(stream, &attachment, 1, true);
    Write<int32_t>(stream, -1);
    Command(kGfxCmd_DisableScissor);
    RunScript();
    const RenderPassSetup& pass = device.GetRenderPassState().pass;
    ASSERT_EQ(pass.subPasses.size(), 1u);
    EXPECT_TRUE(pass.subPasses[0].inputs.empty());
    // Zero capacity shows that no memory was allocated for the empty list, which checking the size
    // alone would miss.
    EXPECT_EQ(pass.subPasses[0].inputs.capacity(), 0u);
    EXPECT_EQ(pass.subPasses[0].colors.size(), 1u);
    EXPECT_EQ(pass.subPasses[0].readOnlyDepth, 1);
    ASSERT_EQ(pass.attachments.size(), 1u);
    // The attachment was written with the proxy surface; the device must get the real one behind
    // it.
    EXPECT_EQ(pass.attachments[0].surface, &real);
    EXPECT_EQ(pass.attachments[0].loadAction, kLoadActionClear);
    EXPECT_EQ(device.CountCalls("DisableScissor"), 1u);
}

TEST_F(GfxDeviceWorkerScriptTest, ANestedStreamRunsToItsEndAndANullOneDoesNothing)
{
    ThreadedStreamBuffer nested(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    Write<int32_t>(nested, kGfxCmd_DisableScissor);
    // The nested stream needs its own end command and its own submit, as the outer script's end
    // does not cover it.
    Write<int32_t>(nested, kGfxCmd_EndStream);
    nested.WriteSubmitData();
    Command(kGfxCmd_RunStream);
    Write<ThreadedStreamBuffer*>(stream, nullptr);
    Command(kGfxCmd_RunStream);
    Write(stream, &nested);
    // This command leaves no entry in the recorded calls, so the list below holds just the call
    // from the nested stream.
    Command(kGfxCmd_BlendBarrier);
    RunScript();
    EXPECT_EQ(device.GetCallNames(), (std::vector<std::string>{"DisableScissor"}));
    EXPECT_EQ(worker->GetCurrentStream(), nullptr);
}

TEST_F(GfxDeviceWorkerScriptTest, PresentCallsTheParameterlessFormForMinusOneAndSignalsWhenAsked)
{
    // The signal byte is followed by three bytes of padding before the first int32_t, and the
    // struct is written whole, padding included.
    struct
    {
        uint8_t signal;
        int32_t parameter, frame;
    } present{1, -1, 3};
    Command(kGfxCmd_PresentFrameWithParam);
    Write(stream, present);
    present = {0, 0, 4};
    Command(kGfxCmd_PresentFrameWithParam);
    Write(stream, present);
    LogCapture log;
    RunScript();
    // The base form with a parameter presents too; only the first asked for the signal.
    EXPECT_EQ(device.GetCallNames(), (std::vector<std::string>{"PresentFrame", "PresentFrame"}));
    // Returns because the first present raised the signal. Being on the same thread, it would
    // block for good if neither had.
    worker->GetPresentSemaphore().WaitForSignal();
}

// The worker on a real render thread over a ring.
class GfxDeviceWorkerThreadTest : public ::testing::Test
{
  protected:
    // Static, since the thread takes a plain function and one pointer. It stays inside Run until
    // the quit command arrives.
    static void* RunWorker(void* userData)
    {
        auto& worker = *static_cast<GfxDeviceWorker*>(userData);
        worker.Run(*worker.GetStream());
        return nullptr;
    }
    void SetUp() override
    {
        worker = CreateGfxDeviceWorker(&stream);
        worker->SetRealDevice(&device);
        // The thread starts last, once the worker has its device, because Run may touch both at
        // once.
        ASSERT_TRUE(renderThread.Run(RunWorker, worker));
    }
    void TearDown() override
    {
        // The order matters: quit is sent and acknowledged, the thread is joined, and then the
        // device is detached and the worker deleted. Doing either earlier would pull them away
        // from a thread still inside Run.
        Write<int32_t>(stream, kGfxCmd_Quit);
        stream.WriteSubmitData(true);
        worker->GetCommandDoneSemaphore().WaitForSignal();
        renderThread.WaitForExit();
        worker->SetRealDevice(nullptr);
        VORUN_DELETE(worker, kMemNewDelete);
    }

    // Queues a request, gets the render thread to notice it, and blocks until it is done. The
    // request points at the source, the record and a local result, so it must be finished before
    // this returns. The caller deletes the program.
    GpuProgram* Create(int32_t kind, const std::string& source, GpuProgramCreationRecord& record, bool sendCommand)
    {
        GpuProgram* result = nullptr;
        GpuProgramCreateRequest* request = QueueGpuProgramCreation(
            worker->GetGpuProgramCreationQueue(), kind, reinterpret_cast<const uint8_t*>(source.data()), source.size(),
            reinterpret_cast<uintptr_t>(&record), &result);
        // The request is already queued at this point. The command makes the worker serve it in
        // stream order, while the bare wake-up leaves the ring empty and relies on the waiting
        // worker to look at the queue.
        if (sendCommand)
        {
            Write<int32_t>(stream, kGfxCmd_CreateGpuProgram);
            stream.WriteSubmitData(true);
        }
        else
            stream.WakeReader();
        FinishGpuProgramCreation(request);
        return result;
    }

    // Kept small so that a test can easily write more than it holds.
    ThreadedStreamBuffer stream{ThreadedStreamBuffer::kModeThreaded, 4096, kMemTest};
    RecordingGfxDevice device;
    GfxDeviceWorker* worker = nullptr;
    Thread renderThread;
};

TEST_F(GfxDeviceWorkerThreadTest, TheCreateCommandBuildsTheProgramOnTheRenderThread)
{
    GpuProgramCreationRecord record;
    GpuProgram* program = Create(5, "void main() {}", record, true);
    ASSERT_NE(program, nullptr);
    RecordedGpuProgram& recorded = *static_cast<RecordedGpuProgram*>(program);
    EXPECT_EQ(recorded.programType, 5);
    EXPECT_EQ(recorded.source, "void main() {}");
    EXPECT_EQ(recorded.record, &record);
    // The creating thread is not this one, so the program was not simply built by the caller while
    // it waited.
    EXPECT_NE(recorded.creatingThread, Platform::GetCurrentThreadId());
    delete program;

    // A program the device refuses comes back null.
    EXPECT_EQ(Create(-1, "x", record, true), nullptr);
}

TEST_F(GfxDeviceWorkerThreadTest, AWaitingWorkerServesARequestWithoutACommand)
{
    GpuProgramCreationRecord record;
    // Repeated to show that the worker goes back to waiting after a request and can be woken
    // again. The kinds 7, 8 and 9 tell the programs apart.
    for (int i = 0; i < 3; ++i)
    {
        GpuProgram* program = Create(7 + i, "frag", record, false);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(static_cast<RecordedGpuProgram*>(program)->programType, 7 + i);
        delete program;
    }
}

TEST_F(GfxDeviceWorkerThreadTest, AClientWaitingForTheNextFenceWakesAfterOneFence)
{
    // Read before the command is written; afterwards the render thread may already have moved the
    // counter on.
    const int32_t fence = worker->GetCPUFenceCounter() + 1;
    Write<int32_t>(stream, kGfxCmd_InsertCPUFence);
    stream.WriteSubmitData(true);
    // The counter decides, not the signal: a wake-up that comes too early just goes round again,
    // and a fence already passed needs no wait.
    while (fence - worker->GetCPUFenceCounter() > 0)
        worker->GetCPUFenceSemaphore().WaitForSignal();
    EXPECT_EQ(worker->GetCPUFenceCounter(), fence);
}

TEST_F(GfxDeviceWorkerThreadTest, ManyCommandsPassThroughASmallRing)
{
    // Far more than the ring holds: the worker publishes as it goes and the writer waits for room.
    for (int i = 0; i < 2000; ++i)
    {
        Write<int32_t>(stream, kGfxCmd_SetViewport);
        Write(stream, RectInt{i, 0, 1, 1});
    }
    // Commands run in order, so once this one signals, all the viewports before it have reached
    // the device and its calls can be read from this thread.
    Write<int32_t>(stream, kGfxCmd_FinishRendering);
    stream.WriteSubmitData(true);
    worker->GetCommandDoneSemaphore().WaitForSignal();
    EXPECT_EQ(device.CountCalls("SetViewport"), 2000u);
    EXPECT_EQ(device.GetCallsNamed("SetViewport").back().arguments, "(1999 0 1 1)");
}
} // namespace

} // namespace GfxDeviceWorkerTests
