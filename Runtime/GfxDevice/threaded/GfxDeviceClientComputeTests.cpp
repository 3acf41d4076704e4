/*
 * Checks that the client's compute calls bring the same things to the real device whether they are
 * serialized or passed straight through. A recording device stands in for the real one and keeps
 * the programs, ids, bytes and reference counts it is handed. Tests make a client for a mode,
 * issue calls, and call Drain before they read what the stream brought; Resume comes before the
 * client is used again. Several tests run both modes and compare the two call logs.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"

#include "Runtime/GfxDevice/ComputeShaderResources.h"
#include "Runtime/GfxDevice/GPUFenceRecord.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <semaphore>
#include <string>
#include <vector>

namespace
{
// Keeps what the compute operations brought to the real device.
class ComputeRecordingDevice : public RecordingGfxDevice
{
  public:
    void DispatchComputeProgram(ComputeProgramHandle program, uint32_t x, uint32_t y, uint32_t z) override
    {
        dispatched.push_back(program.object);
        // The base class is called as well, so the dispatch also lands in the call log that is
        // compared between the modes.
        RecordingGfxDevice::DispatchComputeProgram(program, x, y, z);
    }
    void SetComputeProgramParam(ComputeProgramHandle program, const ComputeShaderParam& param, int32_t size,
                                const void* data) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        paramPrograms.push_back(program.object);
        // Just the address is kept. The record made by AParam has no real contents, so nothing
        // here may read through it.
        paramRecords.push_back(&param);
        // The bytes are copied, since a test overwrites its own array as soon as the call has
        // returned.
        paramData.assign(bytes, bytes + size);
        // Pointers differ from one run to the next, so the log gets the size alone; that keeps the
        // logs of both modes comparable.
        Record("SetComputeProgramParam", std::tie(size));
    }
    void DestroyComputeProgram(ComputeProgramHandle& handle) override { destroyed.push_back(handle.object); }
    void DestroyComputeConstantBuffers(int32_t count, const int32_t* ids) override
    {
        for (int32_t i = 0; i < count; ++i)
            destroyedIds.push_back(ids[i]);
    }
    void UpdateComputeConstantBuffers(int32_t count, const int32_t* ids, uint32_t, int32_t dataSize,
                                      const uint8_t* data, const uint32_t*, const uint32_t*, const int32_t*) override
    {
        for (int32_t i = 0; i < count; ++i)
            updatedIds.push_back(ids[i]);
        updatedData.assign(data, data + dataSize);
    }
    void UpdateComputeResources(const ComputeShaderResources& resources) override
    {
        lastResources = resources;
        RecordingGfxDevice::UpdateComputeResources(resources);
    }
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skin, GPUSkinPoseBuffer* pose, GfxBuffer* destination,
                   int32_t vertexCount, int32_t bonesPerVertex, int32_t channels, bool last) override
    {
        // The order source, skin, destination is the one the skinning test expects.
        skinned = {source.buffer, skin, destination};
        skinPose = pose;
        skinSource = source;
        Record("SkinOnGPU", std::tie(vertexCount, bonesPerVertex, channels, last));
    }
    void InsertGPUFenceRecord(GPUFenceRecord* fence, int32_t stage) override
    {
        // Reads the count while the command is running, when the command's own reference is still
        // held.
        fenceReferences.push_back(fence->refCount.load());
        Record("InsertGPUFenceRecord", std::tie(stage));
    }
    void WaitOnGPUFenceRecord(GPUFenceRecord* fence, int32_t stage) override
    {
        fenceReferences.push_back(fence->refCount.load());
        Record("WaitOnGPUFenceRecord", std::tie(stage));
        // Stands for submitted work: it lets a WaitOnGPUFence on another thread go on.
        gpuWorkSubmitted.release();
    }
    // A fence value passes once the render thread has submitted the work before it.
    void WaitOnGPUFence(uint64_t) override
    {
        // Only a guard against hanging the test run: the wait ends as soon as the work is run.
        fencePassed = gpuWorkSubmitted.try_acquire_for(std::chrono::seconds(60));
    }
    // Starts at 0, so a wait blocks until WaitOnGPUFenceRecord has run. A binary semaphore is only
    // guaranteed room for one pending release, so a test that runs several such commands has to
    // take each signal before the next.
    std::binary_semaphore gpuWorkSubmitted{0};
    bool fencePassed = false;

    std::vector<void*> dispatched;
    std::vector<void*> paramPrograms;
    std::vector<const ComputeShaderParam*> paramRecords;
    std::vector<uint8_t> paramData;
    std::vector<void*> destroyed;
    std::vector<int32_t> destroyedIds;
    std::vector<int32_t> updatedIds;
    std::vector<uint8_t> updatedData;
    ComputeShaderResources lastResources;
    std::vector<GfxBuffer*> skinned;
    GPUSkinPoseBuffer* skinPose = nullptr;
    VertexStreamSource skinSource{};
    std::vector<int32_t> fenceReferences;
};

// The client only hands a parameter record on; its fields belong to the shaders.
alignas(8) uint8_t g_ParamStorage[64] = {};
// Gives the tests a parameter record to pass around by address. It is zeroed storage seen through
// a cast, good for comparing pointers and not for reading fields.
const ComputeShaderParam& AParam() { return *reinterpret_cast<const ComputeShaderParam*>(g_ParamStorage); }

class GfxDeviceClientComputeTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        // The creator has to be in place before a test calls Create, so that the client gets a
        // ComputeRecordingDevice as its real device. The static cast in Recorded rests on this.
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<ComputeRecordingDevice>);
    }
    ComputeRecordingDevice& Recorded() { return static_cast<ComputeRecordingDevice&>(Real()); }
    // The 64 bytes leave room for the counter that one test copies to offset 8, which needs 12.
    GfxBuffer* MakeBuffer()
    {
        GfxBufferDesc desc{};
        desc.size = 64;
        return client->CreateBuffer(desc, nullptr, 0);
    }
    // Reads the proxy's real buffer from the test thread, so the threaded tests call it after
    // Drain, when the creation has been run.
    static GfxBuffer* RealOf(GfxBuffer* buffer) { return static_cast<ThreadedBuffer*>(buffer)->realBuffer; }
    ComputeProgramHandle MakeProgram()
    {
        const uint8_t code[4] = {1, 2, 3, 4};
        return client->CreateComputeProgram("Blur", code, sizeof(code));
    }
};

// The first mode serializes commands and the second calls the real device directly. Results are
// stored in this order, so index 0 is the threaded run.
constexpr const char* kModes[] = {"force-gfx-mt", "force-gfx-st"};

TEST_F(GfxDeviceClientComputeTest, ProgramsAndConstantBuffersAreClientRecordsOnBothPaths)
{
    std::vector<std::vector<RecordingGfxDevice::Call>> calls;
    for (const char* mode : kModes)
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        const uint8_t code[4] = {1, 2, 3, 4};
        ComputeProgramHandle program = device.CreateComputeProgram("Blur", code, sizeof(code));
        ASSERT_NE(program.object, nullptr);
        device.DispatchComputeProgram(program, 2, 3, 4);
        // A null program is to be dropped by the client; the check for a single dispatch below
        // would otherwise find two.
        device.DispatchComputeProgram(ComputeProgramHandle{}, 9, 9, 9);

        const uint32_t sizes[2] = {16, 32};
        int32_t ids[2] = {};
        device.CreateComputeConstantBuffers(2, sizes, ids);
        // Handles are slot numbers plus one, and they are there at once, before the render thread
        // has made anything.
        EXPECT_EQ(ids[0], 1);
        EXPECT_EQ(ids[1], 2);
        const uint8_t data[8] = {5, 6, 7, 8, 9, 10, 11, 12};
        const uint32_t offsets[2] = {0, 4};
        const int32_t binds[2] = {0, 1};
        const uint32_t updateSizes[2] = {4, 4};
        // A count of 0 must bring nothing to the device. The recorded ids pile up over calls, so a
        // call that slipped through would show in updatedIds if it carried any.
        device.UpdateComputeConstantBuffers(0, ids, 3, 8, data, updateSizes, offsets, binds);
        device.UpdateComputeConstantBuffers(2, ids, 3, 8, data, updateSizes, offsets, binds);
        device.DestroyComputeConstantBuffers(2, ids);
        device.DestroyComputeProgram(program);
        // Checked before Drain: the handle is cleared by the call itself, not by the render
        // thread.
        EXPECT_EQ(program.object, nullptr);

        Drain();
        ComputeRecordingDevice& real = Recorded();
        ASSERT_EQ(real.dispatched.size(), 1u);
        EXPECT_NE(real.dispatched[0], nullptr);
        ASSERT_EQ(real.destroyed.size(), 1u);
        // The device must be asked to destroy the very program it dispatched, which shows that the
        // client's record was exchanged for the real handle both times.
        EXPECT_EQ(real.destroyed[0], real.dispatched[0]);
        // The recording device numbers its constant buffers from 100, so the client's handles 1
        // and 2 must arrive as 100 and 101.
        EXPECT_EQ(real.updatedIds, (std::vector<int32_t>{100, 101}));
        EXPECT_EQ(real.updatedData, std::vector<uint8_t>(data, data + 8));
        EXPECT_EQ(real.destroyedIds, (std::vector<int32_t>{100, 101}));
        calls.push_back(real.GetCalls());
        Resume();
        DestroyGfxDevice();
        // The mode is a boot setting, so it is cleared before the next pass makes its own client.
        GetBootConfigData().Clear();
    }
    EXPECT_EQ(calls[0], calls[1]);
}

TEST_F(GfxDeviceClientComputeTest, AParameterReachesTheRealProgramInStreamOrderOnBothPaths)
{
    std::vector<std::vector<RecordingGfxDevice::Call>> calls;
    for (const char* mode : kModes)
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        ComputeProgramHandle program = MakeProgram();
        device.DispatchComputeProgram(program, 1, 1, 1);
        uint8_t value[4] = {9, 8, 7, 6};
        device.SetComputeProgramParam(program, AParam(), sizeof(value), value);
        // The caller may reuse its bytes once the call returned.
        value[0] = 0;
        device.DispatchComputeProgram(program, 2, 2, 2);

        Drain();
        ComputeRecordingDevice& real = Recorded();
        ASSERT_EQ(real.dispatched.size(), 2u);
        // The parameter must be set on the same real program the dispatches use, not on the
        // client's record.
        EXPECT_EQ(real.paramPrograms, std::vector<void*>{real.dispatched[0]});
        EXPECT_EQ(real.paramRecords, std::vector<const ComputeShaderParam*>{&AParam()});
        EXPECT_EQ(real.paramData, (std::vector<uint8_t>{9, 8, 7, 6}));
        // Program creation is logged too on the way, so the names are filtered down to the two
        // calls whose order matters.
        std::vector<std::string> order;
        for (const RecordingGfxDevice::Call& call : real.GetCalls())
        {
            if (call.name == "DispatchComputeProgram" || call.name == "SetComputeProgramParam")
                order.push_back(call.name);
        }
        // The parameter is set by a direct call and the dispatches travel in the stream, yet it
        // has to land between them: after the first has run and before the second.
        EXPECT_EQ(order, (std::vector<std::string>{"DispatchComputeProgram", "SetComputeProgramParam",
                                                   "DispatchComputeProgram"}));
        calls.push_back(real.GetCalls());
        Resume();
        device.DestroyComputeProgram(program);
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
    EXPECT_EQ(calls[0], calls[1]);
}

TEST_F(GfxDeviceClientComputeTest, AParameterSetWhileRecordingIsRefused)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    ComputeProgramHandle program = MakeProgram();
    // Setting a parameter needs the render thread to catch up first, which cannot happen for
    // commands that are being recorded into a list.
    ASSERT_TRUE(device.BeginRecording());
    LogCapture log;
    const uint8_t value[4] = {};
    device.SetComputeProgramParam(program, AParam(), sizeof(value), value);
    EXPECT_TRUE(log.Contains("SetComputeProgramParam cannot wait for the render thread while a display list is "
                             "recorded; the call is ignored"));
    GfxDisplayList* list = nullptr;
    device.EndRecording(&list, nullptr);
    // EndRecording may leave the list null, so the reference is released only when there is one.
    if (list != nullptr)
        list->Release();
    device.DestroyComputeProgram(program);
    Drain();
    // Looks at the device and not just at the log, so that a call which warned and still went
    // through would fail.
    EXPECT_TRUE(Recorded().paramPrograms.empty());
    Resume();
}

TEST_F(GfxDeviceClientComputeTest, AProgramNameTakesItsLengthWithTheZeroRoundedUpToFourBytes)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const uint8_t code[4] = {1, 2, 3, 4};
    // Returns how many stream bytes a create command takes with the given name. The destroy
    // command is written after the measurement, so it does not count.
    auto bytesFor = [&](const char* name)
    {
        // Each measurement starts 8-aligned (this command is its id alone), so the padding agrees.
        if (Written() % 8 != 0)
            device.ClearRandomWriteTargets();
        const uint32_t before = Written();
        ComputeProgramHandle program = device.CreateComputeProgram(name, code, sizeof(code));
        const uint32_t written = Written() - before;
        device.DestroyComputeProgram(program);
        return written;
    };
    // Serves as the baseline: with no name, the command holds its arguments and code alone, and
    // the differences below are the cost of the name.
    const uint32_t unnamed = bytesFor(nullptr);
    // With the closing zero the three names take 6, 8 and 9 bytes, which round up to 8, 8 and 12.
    // "Blurred" is the edge case that fills its 8 bytes exactly.
    EXPECT_EQ(bytesFor("Blurs"), unnamed + 8);
    EXPECT_EQ(bytesFor("Blurred"), unnamed + 8);
    EXPECT_EQ(bytesFor("Blurring"), unnamed + 12);
}

TEST_F(GfxDeviceClientComputeTest, TheDirectPathRefusesMoreThanSixteenConstantBuffers)
{
    GfxDeviceClient& device = Create("force-gfx-st");
    std::vector<uint32_t> sizes(20, 16);
    // Filled with -1 so that a 0 found later proves the client wrote the entry.
    std::vector<int32_t> ids(20, -1);
    LogCapture log;
    device.CreateComputeConstantBuffers(20, sizes.data(), ids.data());
    EXPECT_TRUE(log.Contains("CreateComputeConstantBuffers: 20 compute constant buffers in one call; only the first "
                             "16 are used"));
    // The last buffer made has slot 15 and so handle 16; the entry after it is the first one past
    // the limit and must be 0.
    EXPECT_EQ(ids[15], 16);
    EXPECT_EQ(ids[16], 0);
    EXPECT_EQ(Real().GetCallsNamed("CreateComputeConstantBuffers").at(0).arguments, "16");
    device.DestroyComputeConstantBuffers(20, ids.data());
    // Destroying cuts its count in the same way, so the device gets 16 ids and not 20.
    EXPECT_EQ(Recorded().destroyedIds.size(), 16u);
}

TEST_F(GfxDeviceClientComputeTest, ResourceListsTravelPackedWithTheirBuffersResolved)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GfxBuffer* buffer = MakeBuffer();
    ComputeShaderResources textures;
    textures.textureIDs = {3, 4, 5};
    textures.textureWords = {0x10001, 0x20002, 0x30003};
    // Starts the command off an 8-byte boundary on purpose, the opposite of the name test: the
    // 4-byte clear command shifts the position, and any padding put in would change the size
    // measured.
    if (Written() % 8 == 0)
        device.ClearRandomWriteTargets();
    uint32_t before = Written();
    device.UpdateComputeResources(textures);
    // Id, four group counts, and two 4-byte arrays of three.
    EXPECT_EQ(Written() - before, 4u + 4 * 4u + 3 * 8u);

    ComputeShaderResources buffers;
    buffers.constantBufferBindIndex = {7};
    buffers.buffers = {buffer};
    buffers.bufferBindWords = {ComputeShaderResources::kBindAsTexture | 5};
    buffers.bufferCounters = {ComputeShaderResources::MakeCounterEntry(2, 12)};
    // This entry has a texture flag and a buffer at once, so that every one of its fields is seen
    // to survive the trip.
    buffers.randomWrites.push_back({buffer, 9, -3, ComputeShaderResources::kRandomWriteTexture, 0x40000003u,
                                    ComputeShaderResources::MakeCounterEntry(1, 8)});
    if (Written() % 8 == 0)
        device.ClearRandomWriteTargets();
    before = Written();
    device.UpdateComputeResources(buffers);
    // The 64-bit proxies and counters follow the 32-bit arrays at once, 8-aligned or not.
    EXPECT_EQ(Written() - before, 4u + 4 * 4u + 4u + (8u + 4u + 8u) + 3 * 4u + (8u + 4u + 8u));

    Drain();
    const ComputeShaderResources& real = Recorded().lastResources;
    EXPECT_EQ(real.constantBufferBindIndex, std::vector<int32_t>{7});
    ASSERT_EQ(real.buffers.size(), 1u);
    EXPECT_EQ(real.buffers[0], RealOf(buffer));
    ASSERT_EQ(real.randomWrites.size(), 1u);
    EXPECT_EQ(real.randomWrites[0].buffer, RealOf(buffer));
    EXPECT_EQ(real.randomWrites[0].textureID, 9);
    EXPECT_EQ(real.randomWrites[0].valueWord, -3);
    EXPECT_EQ(real.randomWrites[0].flags, ComputeShaderResources::kRandomWriteTexture);
    EXPECT_EQ(real.bufferBindWords, buffers.bufferBindWords);
    EXPECT_EQ(real.bufferCounters, buffers.bufferCounters);
    EXPECT_EQ(real.randomWrites[0].bindWord, 0x40000003u);
    EXPECT_EQ(real.randomWrites[0].counterEntry, ComputeShaderResources::MakeCounterEntry(1, 8));
    // The upper 32 bits of a counter entry hold the second argument of MakeCounterEntry, here 12.
    EXPECT_EQ(real.BufferCounter(0) >> 32, 12);
    Resume();
    // Sends a list without buffers after one that had some: the render thread must not carry
    // entries over from the earlier list.
    device.UpdateComputeResources(textures);
    Drain();
    EXPECT_EQ(Recorded().lastResources.textureWords, textures.textureWords);
    EXPECT_TRUE(Recorded().lastResources.buffers.empty());
    Resume();
    device.DeleteBuffer(buffer);
}

TEST_F(GfxDeviceClientComputeTest, BindingWordsAndCountersReachTheRealDeviceAlikeOnBothPaths)
{
    std::vector<std::string> logs;
    for (const char* mode : kModes)
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        GfxBuffer* source = MakeBuffer();
        GfxBuffer* destination = MakeBuffer();
        ComputeShaderResources resources;
        resources.buffers = {source, destination};
        // One word and one counter for two buffers: the second buffer has to get its defaults, and
        // the same ones on both paths.
        resources.bufferBindWords = {ComputeShaderResources::kNoBinding};
        // The first argument goes into the low half and the second into the high half. (0, 4) is 4
        // << 32 = 17179869184, and (3, 16) further down is 68719476736 + 3 = 68719476739, the
        // figures expected in the log.
        resources.bufferCounters = {ComputeShaderResources::MakeCounterEntry(0, 4)};
        resources.randomWrites.push_back({destination, 0, 0, 0, ComputeShaderResources::kBindAsImage | 2,
                                          ComputeShaderResources::MakeCounterEntry(3, 16)});
        // Leaves the bind word and counter entry out, so this entry shows the defaults for a
        // random write: w80000001 and -1.
        resources.randomWrites.push_back({nullptr, 7, 0, ComputeShaderResources::kRandomWriteTexture});
        device.UpdateComputeResources(resources);
        device.SetComputeBufferCounterValue(source, 0x01020304u);
        device.CopyComputeBufferCount(source, destination, 8);
        Drain();
        const RecordingGfxDevice& real = Recorded();
        logs.push_back(real.GetCallsNamed("UpdateComputeResources").at(0).arguments);
        // 0x01020304 in decimal. Its four bytes all differ, so a swapped or cut value would be
        // noticed.
        EXPECT_EQ(real.GetCallsNamed("SetComputeBufferCounterValue").at(0).arguments, "16909060");
        EXPECT_EQ(real.GetCallsNamed("CopyComputeBufferCount").at(0).arguments, "8");
        const auto* copied = static_cast<const RecordingGfxBuffer*>(RealOf(destination));
        uint32_t value = 0;
        // The count must be found at byte 8 of the destination, the offset given to the copy.
        std::memcpy(&value, copied->bytes.data() + 8, sizeof(value));
        EXPECT_EQ(value, 0x01020304u);
        Resume();
        device.DeleteBuffer(source);
        device.DeleteBuffer(destination);
        DestroyGfxDevice();
    }
    // Missing words take the list order: buffer 1 at binding 1, the texture on image unit 1.
    EXPECT_EQ(logs[0], "b7fffffff/17179869184 b1/-1 w40000002/68719476739 w80000001/-1");
    // The first log is held against the written-out text; the direct path then only has to equal
    // it.
    EXPECT_EQ(logs[1], logs[0]);
}

TEST_F(GfxDeviceClientComputeTest, GPUSkinningReachesTheRealBuffersOnBothPaths)
{
    for (const char* mode : kModes)
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        GfxBuffer* source = MakeBuffer();
        GfxBuffer* skin = MakeBuffer();
        GfxBuffer* destination = MakeBuffer();
        GPUSkinPoseBuffer* pose = device.CreateGPUSkinPoseBuffer();
        // The buffers, the numbers and the stream's stride and offset are picked to differ, so two
        // arguments that changed places would be caught.
        device.SkinOnGPU(VertexStreamSource{source, 32, 8}, skin, pose, destination, 10, 4, 3, true);
        Drain();
        ComputeRecordingDevice& real = Recorded();
        EXPECT_EQ(real.skinned, (std::vector<GfxBuffer*>{RealOf(source), RealOf(skin), RealOf(destination)}));
        // The pose handle points to a client-side object as well, and the device must receive the
        // real pose buffer inside it.
        EXPECT_EQ(real.skinPose, reinterpret_cast<ThreadedGPUSkinPoseBuffer*>(pose)->realPoseBuffer);
        EXPECT_EQ(real.skinSource.stride, 32u);
        EXPECT_EQ(real.skinSource.offset, 8u);
        EXPECT_EQ(real.GetCallsNamed("SkinOnGPU").at(0).arguments, "10,4,3,true");
        Resume();
        device.DeleteGPUSkinPoseBuffer(pose);
        for (GfxBuffer* buffer : {source, skin, destination})
            device.DeleteBuffer(buffer);
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
}

TEST_F(GfxDeviceClientComputeTest, EachFenceRecordCommandHoldsOneReferenceUntilTheRenderThreadRanIt)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GPUFenceRecord* fence = AcquireGPUFenceRecord();
    device.InsertGPUFenceRecord(fence, 1);
    // Draining between the two commands keeps their references apart. If both were pending
    // together, the first could see 3: the caller's reference and one for either command.
    Drain();
    Resume();
    device.WaitOnGPUFenceRecord(fence, 2);
    Drain();
    // Two means the caller's reference plus the one held by the running command; the check after
    // it shows the count back at 1 once the command is done.
    EXPECT_EQ(Recorded().fenceReferences, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(fence->refCount.load(), 1);
    Resume();
    ReleaseGPUFenceRecord(fence);
    EXPECT_EQ(fence->refCount.load(), 0);
    // A released record is handed out again.
    GPUFenceRecord* again = AcquireGPUFenceRecord();
    // Getting the same address back shows that the record is reused after its count fell to 0, and
    // that it starts again with a single reference.
    EXPECT_EQ(again, fence);
    EXPECT_EQ(again->refCount.load(), 1);
    ReleaseGPUFenceRecord(again);
}

TEST_F(GfxDeviceClientComputeTest, WaitingOnAGpuFenceFirstHandsTheRenderThreadTheWorkBeforeIt)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    GPUFenceRecord* fence = AcquireGPUFenceRecord();
    // Written but not published: without a hand-over the render thread never sees it.
    device.WaitOnGPUFenceRecord(fence, 2);
    // The recording device ignores the value 7 and waits for its semaphore, which is released when
    // the render thread runs the command written just before. Were that command not handed over
    // first, the wait would run out after 60 seconds and fencePassed would be false.
    device.WaitOnGPUFence(7);
    // Can be read without Drain, because WaitOnGPUFence runs on this thread and has set the flag
    // before returning.
    EXPECT_TRUE(Recorded().fencePassed);
    Drain();
    Resume();
    ReleaseGPUFenceRecord(fence);
}
} // namespace
