/*
 * Checks the table of device operations, the base answers of a device, and the recording device
 * through which they are tested. Each test that needs a device builds its own RecordingGfxDevice,
 * which logs calls and keeps buffers in CPU memory. Texture and buffer ids, however, come from
 * process-wide counters and carry on from one test to the next. A new device starts dirty, so
 * tests of the dirty flag clear it first.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceOperationList.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
TEST(GfxDeviceOperations, TheListHoldsEveryOperationInTableOrder)
{
    EXPECT_EQ(kGfxDeviceVirtualSlotCount, 269);
    EXPECT_EQ(CountAbstractGfxOperations(), 58);
    // The table is indexed by the enum, so the first and last names catch a shift between the two.
    const GfxOperationInfo& first = kGfxOperationInfo[0];
    const GfxOperationInfo& last = kGfxOperationInfo[static_cast<int>(GfxOperation::Count) - 1];
    EXPECT_STREQ(first.name, "InvalidateState");
    EXPECT_STREQ(last.name, "EndRenderPassImpl");
    // One sample of each call type: an id creator, a getter that returns a value and a setter that
    // returns none.
    EXPECT_EQ(kGfxOperationInfo[static_cast<int>(GfxOperation::CreateTextureID)].call, GfxOperationCall::Handle);
    EXPECT_EQ(kGfxOperationInfo[static_cast<int>(GfxOperation::GetViewport)].call, GfxOperationCall::Sync);
    EXPECT_EQ(kGfxOperationInfo[static_cast<int>(GfxOperation::SetViewport)].call, GfxOperationCall::Async);
    EXPECT_TRUE(kGfxOperationInfo[static_cast<int>(GfxOperation::GetDynamicVBO)].abstract);
    EXPECT_FALSE(kGfxOperationInfo[static_cast<int>(GfxOperation::DrawBuffers)].abstract);
}

// The counters are process-wide, so a fresh process checks where they start.
TEST(GfxDeviceIdsDeathTest, TheFirstTextureIdIs11AndTheFirstBufferId1)
{
    // The threadsafe style starts the test binary anew for the child; a plain fork would inherit
    // counters that earlier tests had moved on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The && runs left to right, so the ids are drawn as texture 11, buffer 1, texture 12, which
    // also shows that the two counters are separate. The child reports the result through its exit
    // code.
    EXPECT_EXIT(
        {
            RecordingGfxDevice device;
            const bool ok = device.CreateTextureID().m_ID == 11 && device.CreateBufferID() == 1 &&
                            device.CreateTextureID().m_ID == 12;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(GfxDeviceIds, IdsFromManyThreadsAreDistinct)
{
    RecordingGfxDevice device;
    // One list per thread, so the results need no lock and the threads meet only in the device.
    std::vector<int32_t> ids[4];
    std::vector<std::thread> threads;
    for (auto& out : ids)
        threads.emplace_back(
            [&device, &out]
            {
                for (int i = 0; i < 500; ++i)
                    out.push_back(device.CreateTextureID().m_ID);
            });
    for (std::thread& thread : threads)
        thread.join();
    // A set drops duplicates: 4 threads with 500 ids each give 2000 entries only if no id came
    // twice.
    std::set<int32_t> all;
    for (auto& out : ids)
        all.insert(out.begin(), out.end());
    EXPECT_EQ(all.size(), 2000u);
    // Not exactly 11, because other tests in this process may have taken ids already.
    EXPECT_GE(*all.begin(), 11);
}

TEST(GfxDeviceBase, ANewDeviceStartsWithZeroMatricesAndNoPass)
{
    RecordingGfxDevice device;
    EXPECT_EQ(device.GetWorldMatrix(), Matrix4x4f{});
    EXPECT_EQ(device.GetDeviceProjectionMatrix(), Matrix4x4f{});
    EXPECT_EQ(device.GetStereoEyeMask(), 3);
    EXPECT_EQ(device.GetSinglePassStereo(), 0);
    // Eye 2 goes with mode 0, where neither eye is singled out.
    EXPECT_EQ(device.GetActiveStereoEye(), 2);
    EXPECT_EQ(device.GetForceCullMode(), -1);
    EXPECT_EQ(device.GetRenderPassState().currentSubPass, -1);
    EXPECT_TRUE(device.IsStateDirty());
    EXPECT_STREQ(device.GetFramebufferInputName(7).GetName(), "_VorunFBInput7");
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[8].x, 1.0f);
    EXPECT_EQ(device.GetRenderer(), kGfxRendererNull);
    const GfxFrameScreenStats& screen = device.GetFrameStats().screen;
    EXPECT_EQ(screen.width, 64);
    EXPECT_EQ(screen.screenBytes, 49152);
}

TEST(GfxDeviceBase, BaseAnswersOfOperationsWithoutBehaviour)
{
    RecordingGfxDevice device;
    EXPECT_EQ(device.GetMinRenderNodesPerJob(), 128);
    // Even 1000 nodes are not split: the base answers with a single job.
    EXPECT_EQ(device.GetRenderJobCount(1000), 1);
    EXPECT_EQ(device.GetDefaultHDRRTFormat(), 2);
    EXPECT_TRUE(device.QueryReservedFlag());
    const SparseTextureInfo tile = device.CreateSparseTexture(TextureID(20), 64, 64, 0, 1);
    EXPECT_EQ(tile.tileWidth, 1);
    EXPECT_EQ(tile.tileHeight, 1);
    device.DestroyGpuProgram(nullptr);
    EXPECT_EQ(device.CreateComputeProgram("k", nullptr, 0).object, nullptr);
    EXPECT_TRUE(device.HasGPUFencePassed(5));
    EXPECT_TRUE(device.DoesFrameMaintenanceAfterRendering());
    RenderSurfaceBase surface{};
    EXPECT_EQ(device.GetRealRenderSurface(&surface), &surface);
}

TEST(GfxDeviceBase, PresentWithParamPresentsAsPresentFrameDoes)
{
    RecordingGfxDevice device;
    // Drops whatever construction logged, since the comparison below is with the full list.
    device.ClearCalls();
    device.PresentFrameWithParam(-1);
    EXPECT_EQ(device.GetCallNames(), std::vector<std::string>{"PresentFrame"});
}

TEST(GfxDeviceBase, ThreadableDevicesRefuseMainThreadShaders)
{
    RecordingGfxDevice device;
    LogCapture log;
    device.SetShadersMainThread(nullptr, nullptr, nullptr);
    EXPECT_EQ(log.CountMessage("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"), 1u);
}

TEST(GfxDeviceBase, InvalidateStateForgetsCullingAndResetsTheImmediateVertex)
{
    RecordingGfxDevice device;
    device.ClearStateDirty();
    // Moves the colour off 1, the value that the reset has to bring back.
    device.ImmediateColor(0.5f, 0.5f, 0.5f, 0.5f);
    device.InvalidateState();
    EXPECT_TRUE(device.IsStateDirty());
    EXPECT_EQ(device.GetForceCullMode(), -1);
    EXPECT_EQ(device.GetImmediateModeState().current.color[0], 1.0f);
}

TEST(GfxDeviceBase, ReadbackAndPluginDefaults)
{
    RecordingGfxDevice device;
    LogCapture log;
    GfxAsyncReadbackData* data = device.CreateAsyncReadbackData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->status, 2147483647);
    // Overwritten so that the check after queueing proves the base writes 2147483647, the largest
    // int32_t, again rather than leaving it from creation.
    data->status = 0;
    device.QueueAsyncReadback(data, AsyncReadbackRequest{});
    EXPECT_EQ(data->status, 2147483647);
    EXPECT_TRUE(log.Contains("This GfxDevice does not support asynchronous readback"));
    device.DeleteAsyncReadbackData(data);
    device.DeleteAsyncReadbackData(nullptr);

    // The lambda captures nothing, so it leaves its arguments in statics. They are read right
    // after the call, which means the callback must have run by then.
    static int s_Event = 0;
    static void* s_Data = nullptr;
    device.InsertPluginDataEventCallback(
        [](int32_t eventId, void* eventData)
        {
            s_Event = eventId;
            s_Data = eventData;
        },
        &s_Event);
    EXPECT_EQ(s_Event, 6);
    EXPECT_EQ(s_Data, &s_Event);
}

TEST(GfxDeviceBase, GlobalDepthBiasIsStoredAndMarksTheStateDirty)
{
    RecordingGfxDevice device;
    device.ClearStateDirty();
    // Bias comes first and slope second, in the setter as in the getter; different values catch a
    // swap.
    device.SetGlobalDepthBias(1.5f, -2.0f);
    float bias = 0;
    float slope = 0;
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 1.5f);
    EXPECT_EQ(slope, -2.0f);
    EXPECT_TRUE(device.IsStateDirty());
}

TEST(GfxDeviceBase, StatisticsAreSavedRestoredAndReset)
{
    RecordingGfxDevice device;
    device.IncrementSetPassCalls();
    device.IncrementSetPassCalls();
    // The saved count is 2; the third pass raises it to 3 and restoring goes back to 2, not to 0.
    device.SaveDrawStats();
    device.IncrementSetPassCalls();
    EXPECT_EQ(device.GetFrameStats().draw.setPassCalls, 3u);
    device.RestoreDrawStats();
    EXPECT_EQ(device.GetFrameStats().draw.setPassCalls, 2u);
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().draw.setPassCalls, 0u);
    device.BeginFrameStats();
    EXPECT_EQ(device.GetFrameStats().draw.timingActive, 1);
    device.EndFrameStats();
    EXPECT_EQ(device.GetFrameStats().draw.timingActive, 0);
    // Elapsed time varies from run to run, so only its sign is tested.
    EXPECT_GE(device.GetFrameStats().draw.frameTime, 0.0f);
}

TEST(RecordingGfxDevice, StateObjectsAreOnePerDescriptorComparedAsBytes)
{
    RecordingGfxDevice device;
    GfxBlendState a{};
    GfxBlendState b{};
    // b and c differ from a only in the fields named unused and reserved. Descriptors are compared
    // as bytes, so each still gets an object of its own.
    b.targets[3].unused = 1;
    GfxBlendState c{};
    c.reserved[2] = 1;
    EXPECT_EQ(device.CreateBlendState(a), device.CreateBlendState(GfxBlendState{}));
    EXPECT_NE(device.CreateBlendState(a), device.CreateBlendState(b));
    EXPECT_NE(device.CreateBlendState(a), device.CreateBlendState(c));
    GfxDepthState depth{};
    EXPECT_EQ(device.CreateDepthState(depth), device.CreateDepthState(depth));
    // Three blend states and one depth state; the repeated requests added none.
    EXPECT_EQ(device.GetStateObjectCount(), 4);
}

TEST(RecordingGfxDevice, CallsAreLoggedWithTheirArguments)
{
    RecordingGfxDevice device;
    device.ClearCalls();
    device.SetViewport(RectInt(1, 2, 30, 40));
    device.Clear(7, ColorRGBAf(0.25f, 0.5f, 1.0f, 1.0f), 1.0f, 3);
    device.SetSRGBWrite(true);
    // Arguments are joined by commas, the parts of a rectangle or colour by spaces, and 1.0f is
    // written as 1.
    const std::vector<RecordingGfxDevice::Call> expected = {
        {"SetViewport", "(1 2 30 40)"},
        {"Clear", "7,(0.25 0.5 1 1),1,3"},
        {"SetSRGBWrite", "true"},
    };
    EXPECT_EQ(device.GetCalls(), expected);
    EXPECT_EQ(device.GetViewport(), RectInt(1, 2, 30, 40));
    EXPECT_TRUE(device.GetSRGBWrite());
}

TEST(RecordingGfxDevice, BuffersLiveInCpuMemoryAndInTheLiveList)
{
    RecordingGfxDevice device;
    // Counted relative to the start, so buffers the device may already hold do not matter.
    const size_t before = device.GetLiveBufferCount();
    GfxBufferDesc desc{};
    desc.size = 8;
    const uint8_t initial[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    auto* buffer = static_cast<RecordingGfxBuffer*>(device.CreateBuffer(desc, initial, 0));
    EXPECT_EQ(device.GetLiveBufferCount(), before + 1);
    EXPECT_EQ(buffer->bytes[7], 8);
    // Offset 4, size 4: the returned pointer is to byte 4, so write[0] lands in bytes[4].
    auto* write = static_cast<uint8_t*>(device.BeginBufferWrite(buffer, 4, 4));
    ASSERT_NE(write, nullptr);
    write[0] = 42;
    device.EndBufferWrite(buffer, 4);
    EXPECT_EQ(buffer->bytes[4], 42);
    // 6 + 4 = 10 runs past the 8 bytes, so no pointer is given.
    EXPECT_EQ(device.BeginBufferWrite(buffer, 6, 4), nullptr);
    device.DeleteBuffer(buffer);
    EXPECT_EQ(device.GetLiveBufferCount(), before);
}
} // namespace
