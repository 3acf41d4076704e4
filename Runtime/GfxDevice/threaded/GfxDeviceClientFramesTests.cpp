/*
 * Checks the client's frame, fence, ownership, display, screenshot and statistics calls one at a
 * time against a recording device. Some tests look at what the client wrote into its stream,
 * through LastRecord or the Written position, and others at what arrived at the real device. In
 * the latter the log is read between Drain and Resume, so the threaded client's commands have been
 * played before they are checked.
 */
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using GfxDeviceClientFramesTest = GfxDeviceClientTest;

// The fixed arguments of the command just written.
template <typename Record> Record LastRecord(GfxDeviceClient& client)
{
    // The fixed arguments are the last bytes written, so the record starts its own size before the
    // write position. This holds only directly after the command and only for one with nothing
    // behind its record. The bytes are copied out because the stream need not be aligned for the
    // type.
    const ThreadedStreamBuffer& stream = *client.GetCurrentStream();
    Record record;
    std::memcpy(&record, stream.GetReadBlock() + stream.GetWritePosition() - sizeof(Record), sizeof(Record));
    return record;
}

// Keeps just the frame calls, so the expected lists do not depend on state or ownership calls that
// are logged in between.
std::vector<std::string> FrameCalls(const RecordingGfxDevice& device)
{
    std::vector<std::string> names;
    for (const RecordingGfxDevice::Call& call : device.GetCalls())
    {
        if (call.name == "BeginFrame" || call.name == "EndFrame" || call.name == "PresentFrame")
            names.push_back(call.name);
    }
    return names;
}

// Two presents in a row must leave exactly one signal for the next BeginFrame. The records are
// read from the stream right after each present, before another command moves the write position.
TEST_F(GfxDeviceClientFramesTest, OnlyThePresentAfterAWaitSignalsAndBeginFrameWaitsForIt)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    device.BeginFrame();
    device.EndFrame();
    device.EndFrame(); // outside a frame: nothing
    device.PresentFrame();
    EXPECT_EQ(LastRecord<GfxCommandRecords::PresentArgs>(device).signal, 1);
    EXPECT_EQ(LastRecord<GfxCommandRecords::PresentArgs>(device).frameNumber, 1);
    device.PresentFrame();
    EXPECT_EQ(LastRecord<GfxCommandRecords::PresentArgs>(device).signal, 0);
    EXPECT_EQ(LastRecord<GfxCommandRecords::PresentArgs>(device).parameter, -1);
    // Waits for the first present's signal, the only one.
    device.BeginFrame();
    device.EndFrame();
    device.PresentFrameWithParam(3);
    // The BeginFrame in between cleared the pending mark, so this present asks for a signal again.
    EXPECT_EQ(LastRecord<GfxCommandRecords::PresentArgs>(device).signal, 1);
    device.BeginFrame();
    Drain();
    // The recording device presents a parameter through its plain present.
    const std::vector<std::string> expected = {"BeginFrame", "EndFrame", "PresentFrame", "PresentFrame",
                                               "BeginFrame", "EndFrame", "PresentFrame", "BeginFrame"};
    // EndFrame appears twice, not three times, because the call outside a frame wrote nothing.
    EXPECT_EQ(FrameCalls(Real()), expected);
    Resume();
}

TEST_F(GfxDeviceClientFramesTest, APresentHandsTheFramesLastCommandsToTheRenderThreadAtOnce)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const ThreadedStreamBuffer& stream = *device.GetCurrentStream();
    device.BeginFrame();
    device.SetViewport(RectInt{0, 0, 32, 32});
    device.EndFrame();
    // Less than a block: held back so far.
    EXPECT_NE(stream.GetUnpublishedSize(), 0u);
    device.PresentFrame();
    EXPECT_EQ(stream.GetUnpublishedSize(), 0u);
    Drain();
    EXPECT_EQ(FrameCalls(Real()), (std::vector<std::string>{"BeginFrame", "EndFrame", "PresentFrame"}));
    Resume();
}

TEST_F(GfxDeviceClientFramesTest, FencesCountFromOneSkipZeroAndWaitOnlyForWhatWasInserted)
{
    EXPECT_EQ(CPUFenceAfter(0), 1u);
    EXPECT_EQ(CPUFenceAfter(41), 42u);
    // The plain sum would wrap to 0, which is the value InsertCPUFence returns for no fence, so
    // the count goes on at 1.
    EXPECT_EQ(CPUFenceAfter(0xFFFFFFFFu), 1u);

    GfxDeviceClient& device = Create("force-gfx-mt");
    // Asking for the next fence does not use it up: the insert below still gets 1.
    EXPECT_EQ(device.GetNextCPUFence(), 1u);
    const uint32_t first = device.InsertCPUFence();
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(device.GetNextCPUFence(), 2u);
    const uint32_t second = device.InsertCPUFence();
    device.WaitOnCPUFence(second); // blocks until the render thread has passed it
    EXPECT_EQ(device.GetWorker()->GetCPUFenceCounter(), 2);
    device.WaitOnCPUFence(first); // already passed

    LogCapture log;
    // The next fence is 3 and the last inserted one is 2, so the client logs the error and
    // returns. Without that check this line would block for good.
    device.WaitOnCPUFence(device.GetNextCPUFence());
    EXPECT_TRUE(log.Contains("CPU fence is invalid or very old!"));
}

TEST_F(GfxDeviceClientFramesTest, WithoutARenderThreadFencesAreNoOps)
{
    GfxDeviceClient& device = Create("force-gfx-st");
    LogCapture log;
    EXPECT_EQ(device.InsertCPUFence(), 0u);
    EXPECT_EQ(device.GetNextCPUFence(), 0u);
    // The missing render thread is tested before the range of the fence, so even 5, which was
    // never inserted, returns without an error.
    device.WaitOnCPUFence(5);
    EXPECT_FALSE(log.Contains("CPU fence is invalid or very old!"));
    EXPECT_TRUE(device.SetActiveDisplay(0));
    EXPECT_TRUE(device.HandleInvalidState());
}

TEST_F(GfxDeviceClientFramesTest, NestedOwnershipSendsOneCommandEachWay)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const uint32_t start = Written();
    device.AcquireThreadOwnership();
    // The hand-over command takes 4 bytes and has no arguments, so the position counts the
    // commands: 4 after the outer acquire, still 4 after the nested pair, and 8 after the last
    // release.
    EXPECT_EQ(Written(), start + 4);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    device.AcquireThreadOwnership();
    device.ReleaseThreadOwnership();
    EXPECT_EQ(Written(), start + 4);
    // The inner release must not give the device back while the outer acquire still holds it.
    EXPECT_FALSE(device.IsSerializing());
    device.ReleaseThreadOwnership();
    EXPECT_EQ(Written(), start + 8);
    EXPECT_TRUE(device.IsSerializing());
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
    // Unbalanced releases change nothing.
    device.ReleaseThreadOwnership();
    // The depth is already 0, so the extra release writes no command and a later acquire still
    // works from a correct count.
    EXPECT_EQ(Written(), start + 8);
}

TEST_F(GfxDeviceClientFramesTest, AValidDeviceNeedsNoRecoveryAndDisplaysSwitchWithoutWaiting)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const uint32_t start = Written();
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_FALSE(device.IsInsideFrame());
    // The check for a valid device comes before anything is written or handed over, so calling it
    // on a healthy device costs no commands.
    EXPECT_EQ(Written(), start);
    EXPECT_TRUE(device.SetActiveDisplay(1));
    EXPECT_GT(Written(), start);
    EXPECT_TRUE(device.IsPresentAfterDraw());
    EXPECT_TRUE(device.DoesFrameMaintenanceAfterRendering());
    // SetActiveDisplay returned without waiting, so the real device's log can be checked only
    // after the stream has been played.
    Drain();
    ASSERT_EQ(Real().GetCallsNamed("SetActiveDisplay").size(), 1u);
    EXPECT_EQ(Real().GetCallsNamed("SetActiveDisplay")[0].arguments, "1");
    ClientDeviceRenderSurface surface;
    RenderSurfaceBase real;
    surface.m_RealSurface = &real;
    EXPECT_EQ(device.GetRealRenderSurface(&surface), &real);
    EXPECT_EQ(device.GetRealRenderSurface(nullptr), nullptr);
    Resume();
}
} // namespace

namespace
{
// Answers a screenshot by filling the destination on the render thread.
class ScreenshotDevice : public RecordingGfxDevice
{
  public:
    bool CaptureScreenshot(const RectInt& region, uint8_t* rgba32) override
    {
        // A region of 2 by 1 pixels has 2 * 1 * 4 = 8 bytes, which get the values 1 to 8. An empty
        // region writes nothing and returns false, so both results can be told apart on the
        // caller's side.
        for (int32_t i = 0; i < region.width * region.height * 4; ++i)
            rgba32[i] = static_cast<uint8_t>(i + 1);
        return region.width > 0;
    }
};

TEST_F(GfxDeviceClientFramesTest, ScreenshotsBlockUntilTheRenderThreadHasFilledThem)
{
    // Must come before Create, which would otherwise build the fixture's usual recording device.
    SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<ScreenshotDevice>);
    GfxDeviceClient& device = Create("force-gfx-mt");
    uint8_t pixels[8] = {};
    EXPECT_TRUE(device.CaptureScreenshot(RectInt{0, 0, 2, 1}, pixels));
    // There is no Drain before this comparison: the pixels must already be there when
    // CaptureScreenshot returns.
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(device.CaptureScreenshot(RectInt{0, 0, 0, 0}, pixels));
}
} // namespace

namespace
{
TEST_F(GfxDeviceClientFramesTest, StatisticsArriveOneSynchronisationBehind)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    device.IncrementSetPassCalls();
    device.SynchronizeStats(); // the render thread takes its snapshot when it gets here
    // The first synchronisation has only asked for a snapshot, so the client still shows 0.
    EXPECT_EQ(device.GetFrameStats().draw.setPassCalls, 0u);
    device.IncrementSetPassCalls();
    Drain();
    Resume();
    device.SynchronizeStats(); // hands over the first snapshot
    // The second increment was made after the first snapshot was asked for, so the count handed
    // over is 1 and not 2. The 2 arrives with the third synchronisation.
    EXPECT_EQ(device.GetFrameStats().draw.setPassCalls, 1u);
    // Lets the render thread take the second snapshot before the last synchronisation collects it;
    // otherwise the result would depend on timing.
    Drain();
    Resume();
    device.SynchronizeStats();
    EXPECT_EQ(device.GetFrameStats().draw.setPassCalls, 2u);
}
} // namespace
