/*
 * Runs the player-loop steps against a recording device and checks which device calls they make
 * and in what order. Hooks and camera calls append text to the shared Events() list, which shows
 * the drawing order, while the device's own call list shows frames, presents and sRGB changes. The
 * fixture resets the rendering flags and hooks before each test, since they are process-wide and
 * would carry over from one test to the next.
 */
#include "Runtime/Misc/PlayerRendering/PlayerRendering.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
class CameraClassEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The tests create Camera objects, so the class is registered once for the whole run
        // before the first of them.
        InitializeObjectModel([](TypeRegistry& registry) { REGISTER_CLASS(Camera); });
    }
    void TearDown() override { CleanupObjectModel(); }
};

testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new CameraClassEnvironment);

std::vector<std::string>& Events()
{
    // A function-level static can be reached from the lambdas below, which must capture nothing to
    // convert to plain function pointers.
    static std::vector<std::string> s_Events;
    return s_Events;
}

// With the cameras' render manager and screen.
class PlayerRenderingTest : public CameraTest
{
  protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        m_Device.emplace();
        device = &m_Device->Get();
        // Drops the calls recorded so far, so the counts in a test start from zero.
        device->ClearCalls();
        // Sets both flags, so every test begins as a new player with its first present still
        // pending.
        ResetPlayerRenderingState();
        Events().clear();
        GetPlayerRenderHooks() = PlayerRenderHooks();
        // A copy of the whole record; TearDown writes it back, which also removes any canvas
        // update hooks a test installed.
        m_SavedCallbacks = GetPlayerLoopCallbacks();
        PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
        callbacks.perDisplayCanvasCallback = [](int32_t display)
        { Events().push_back("canvas " + std::to_string(display)); };
        callbacks.perDisplayGUICallback = [](int32_t display) {
            // Records the sRGB state at the moment of the callback, because RenderDisplay restores
            // it right afterwards.
            Events().push_back("gui " + std::to_string(display) +
                               (GetGfxDevice().GetSRGBWrite() ? " srgb" : " linear-off"));
        };
    }
    void TearDown() override
    {
        RenderManager::SetCalls(RenderManagerCalls());
        GetPlayerRenderHooks() = PlayerRenderHooks();
        GetPlayerLoopCallbacks() = m_SavedCallbacks;
        SetVorunDisplayCount(1);
        SetRenderingEnabledThisFrame(true);
        // Also ends the lifetime of what the raw device pointer refers to, so nothing may use that
        // pointer from here on.
        m_Device.reset();
        CameraTest::TearDown();
    }

    void RunFrame()
    {
        // The order matters: this step deals with the previous frame, the next draws, and the last
        // ends the device frame and may present.
        PresentBeforeUpdateStep();
        FinishFrameRenderingStep();
        PresentAfterDrawStep();
    }

    std::optional<ScopedMainRecordingDevice> m_Device;
    PlayerLoopCallbacks m_SavedCallbacks{};
    RecordingGfxDevice* device = nullptr;
};

TEST_F(PlayerRenderingTest, ARecoveringDeviceRendersTheFrame)
{
    device->SetValidState(false);
    device->SetRecoversFromInvalidState(true);
    LogCapture log;
    RunFrame();
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(device->CountCalls("HandleInvalidState"), 1u);
    EXPECT_EQ(device->CountCalls("BeginFrame"), 1u);
    // One present, not two: this device presents after the draw, so the before-update step
    // returned early.
    EXPECT_EQ(device->CountCalls("PresentFrame"), 1u);
}

TEST_F(PlayerRenderingTest, AStillLostDeviceSkipsEveryFrameAndPresentsNothingNew)
{
    // A good frame first uses up the pending present and leaves g_FrameRendered false, which the
    // last check of this test relies on.
    RunFrame();
    device->SetValidState(false);
    device->SetRecoversFromInvalidState(false);
    device->ClearCalls();
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    // One message for each of the three frames, as PlayerRender tries the device anew every time.
    EXPECT_EQ(log.CountMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 3u);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    EXPECT_EQ(entries[0].file, "");
    EXPECT_EQ(device->CountCalls("BeginFrame"), 0u);
    // A device presenting after draw presents at the present step still; before-update devices do
    // not present frames that were never rendered.
    device->SetPresentAfterDraw(false);
    device->ClearCalls();
    RunFrame();
    // Neither path presents: the pending present is spent, and no frame has been rendered since
    // the last present.
    EXPECT_EQ(device->CountCalls("PresentFrame"), 0u);
}

TEST_F(PlayerRenderingTest, OnlyTheMainDisplayIsRendered)
{
    // Two displays, so that the loop in PlayerRender has a second index to skip.
    SetVorunDisplayCount(2);
    RenderManagerCalls calls;
    calls.renderCamera = [](Camera& camera, CullResults&, int32_t flags, RenderManagerCalls::RenderCallback)
    { Events().push_back(std::string("camera ") + camera.GetGameObject().GetName() + " " + std::to_string(flags)); };
    RenderManager::SetCalls(calls);
    MakeCamera().GetGameObject().SetName("screen");
    // Created second but expected first in the events, because off-screen cameras are rendered
    // before the main display's.
    MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 0.0f, InstanceID(6)).GetGameObject().SetName("texture");
    PlayerRender();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"camera texture " + std::to_string(RenderManager::kRenderFlagsPerFrame),
                                        "camera screen " + std::to_string(RenderManager::kRenderFlagsPerFrame),
                                        "canvas 0", "gui 0 linear-off"}));
    const std::vector<RecordingGfxDevice::Call> displays = device->GetCallsNamed("SetActiveDisplay");
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].arguments, "0");
    EXPECT_TRUE(IsFrameRendered());
}

TEST_F(PlayerRenderingTest, TheGuiStepTurnsSRGBWritingOffAndBackOn)
{
    GetPlayerRenderHooks().activeColorSpace = 1;
    PlayerRender();
    EXPECT_EQ(Events(), (std::vector<std::string>{"canvas 0", "gui 0 linear-off"}));
    const std::vector<RecordingGfxDevice::Call> writes = device->GetCallsNamed("SetSRGBWrite");
    // The colour space sets the first write at the start of PlayerRender, the second turns
    // conversion off for the GUI, and the third restores the saved value.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].arguments, "true");
    EXPECT_EQ(writes[1].arguments, "false");
    EXPECT_EQ(writes[2].arguments, "true");
}

TEST_F(PlayerRenderingTest, APresentBeforeUpdateDeviceGetsItsFirstFrameAfterDraw)
{
    device->SetPresentAfterDraw(false);
    // Frame 1: presented by the present-after-draw step.
    PresentBeforeUpdateStep();
    // The step above already presented, since the reset leaves g_FrameRendered true; clearing
    // keeps that call out of the count for the draw.
    device->ClearCalls();
    FinishFrameRenderingStep();
    PresentAfterDrawStep();
    EXPECT_EQ(device->GetCallNames().back(), "PresentFrame");
    EXPECT_EQ(device->CountCalls("PresentFrame"), 1u);
    // Frame 2 renders; its present comes at the start of frame 3.
    device->ClearCalls();
    PresentBeforeUpdateStep();
    FinishFrameRenderingStep();
    PresentAfterDrawStep();
    // Frame 1's present cleared both flags, so the before-update step found no rendered frame and
    // the after-draw step no pending one.
    EXPECT_EQ(device->CountCalls("PresentFrame"), 0u);
    PresentBeforeUpdateStep();
    // Frame 2 set g_FrameRendered again, which is what this present consumes.
    EXPECT_EQ(device->CountCalls("PresentFrame"), 1u);
    EXPECT_FALSE(IsFrameRendered());
}

TEST_F(PlayerRenderingTest, PresentingEndsTheDeviceFrameAndClearsTheInvert)
{
    device->SetInvertProjectionMatrix(true);
    FinishFrameRenderingStep();
    // Drawing leaves the device frame open on purpose; ending it belongs to PresentAfterDrawStep.
    EXPECT_TRUE(device->IsInsideFrame());
    PresentAfterDrawStep();
    EXPECT_FALSE(device->IsInsideFrame());
    EXPECT_FALSE(device->GetInvertProjectionMatrix());
    const std::vector<std::string> names = device->GetCallNames();
    EXPECT_EQ(names.back(), "PresentFrame");
}

TEST_F(PlayerRenderingTest, AFrameWithRenderingDisabledIsNeitherDrawnNorPresented)
{
    SetRenderingEnabledThisFrame(false);
    RunFrame();
    SetRenderingEnabledThisFrame(true);
    EXPECT_EQ(device->CountCalls("BeginFrame"), 0u);
    EXPECT_EQ(device->CountCalls("PresentFrame"), 0u);
    EXPECT_TRUE(Events().empty());
    // The disabled frame returned before touching the pending flag or the device, so the next one
    // draws and presents normally.
    RunFrame();
    EXPECT_EQ(device->CountCalls("BeginFrame"), 1u);
    EXPECT_EQ(device->CountCalls("PresentFrame"), 1u);
}

TEST_F(PlayerRenderingTest, CanvasesUpdateThroughBothHooks)
{
    GetPlayerLoopCallbacks().updateCanvasesCallback1 = [] { Events().push_back("first"); };
    GetPlayerLoopCallbacks().updateCanvasesCallback2 = [] { Events().push_back("second"); };
    PlayerUpdateCanvasesNow();
    EXPECT_EQ(Events(), (std::vector<std::string>{"first", "second"}));
}
TEST_F(PlayerRenderingTest, TheFrameStatisticsStartAgainAfterThePresentOfTheDevicesTiming)
{
    // A frame's steps in player-loop order, with whether the draw calls counted in the frame are
    // still there after each.
    struct Case
    {
        bool presentAfterDraw;
        std::vector<std::string> kept;
    };
    // The step absent from each list is the one that cleared the statistics: "end frame" for a
    // device presenting after the draw, "reset after present" for the other.
    const Case cases[] = {
        {true, {"before update", "reset after present", "render", "after draw"}},
        {false, {"before update", "render", "after draw", "end frame"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.presentAfterDraw);
        // The first case spends the pending present and clears g_FrameRendered; without this the
        // second would start in a different state.
        ResetPlayerRenderingState();
        device->SetPresentAfterDraw(c.presentAfterDraw);
        const std::pair<const char*, void (*)()> steps[] = {
            {"before update", &PresentBeforeUpdateStep},
            {"reset after present", &ResetFrameStatsAfterPresent},
            {"render", &FinishFrameRenderingStep},
            {"after draw", &PresentAfterDrawStep},
            {"end frame", &ProfilerEndFrame},
        };
        std::vector<std::string> kept;
        for (const auto& [name, step] : steps)
        {
            // Set again before each step, so a reset by one step does not hide what the following
            // ones do.
            device->GetFrameStats().draw.drawCalls = 7;
            step();
            if (device->GetFrameStats().draw.drawCalls == 7)
                kept.push_back(name);
        }
        EXPECT_EQ(kept, c.kept);
    }
}
} // namespace
