/*
 * Checks the core systems by calling their slots directly, one at a time, without running a whole
 * frame. Hooks and delayed calls append their names to a shared log, and the tests compare that
 * log with the expected order or expect it to stay empty. The fixture gives each test a fresh
 * callback record holding just the core registration, and puts the previous record back
 * afterwards. Managers are placed in the context by the tests that need them and must be taken out
 * before they are destroyed.
 */
#include "Runtime/Misc/PlayerLoop/PlayerLoopSystems.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Misc/DeferredMainThreadCallbacks.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerRendering/PlayerRendering.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Global because the hooks are plain function pointers and cannot carry a fixture with them. SetUp
// empties it.
std::vector<std::string> g_Log;

// The user data is the call's name as a C string.
int32_t LogDelayedCall(Object*, void* userData)
{
    g_Log.push_back(static_cast<const char*>(userData));
    return 1;
}

// Copies the name into the log, so the caller's string need not outlive the call.
void Hook(const char* name) { g_Log.push_back(name); }
void Canvases1() { Hook("canvases 1"); }
void Canvases2() { Hook("canvases 2"); }
void Geometry1() { Hook("geometry 1"); }
void Geometry2() { Hook("geometry 2"); }
void FrameStarted() { Hook("frame started"); }
void BeforeRender() { Hook("before render"); }
void FrameComplete() { Hook("frame complete"); }
// The temporary string lives until Hook returns, which is long enough because Hook copies it.
// Display 0 is logged as "post present 0".
void PostPresent(int32_t display) { Hook(("post present " + std::to_string(display)).c_str()); }
void CleanupCachedData() { Hook("cleanup cached data"); }

// The core systems run from their slots, with the process-wide record put back afterwards.
class PlayerLoopSystemsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // A copy by value, taken before the record is wiped on the next line.
        m_Saved = GetPlayerLoopCallbacks();
        // Clears hooks and slots left by other code in the process, so that whatever a test sees
        // was put there by the core registration or by the test itself.
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
        RegisterCorePlayerLoopCallbacks();
        g_Log.clear();
        SetTimeSource(&m_Clock);
    }
    void TearDown() override
    {
        DestroyDelayedCalls();
        // The clock is a member of the fixture and dies with it, so the global pointer to it has
        // to be dropped here.
        SetTimeSource(nullptr);
        GetPlayerLoopCallbacks() = m_Saved;
        // The two flags are set to fixed values, rendering on and world stopped, not to what they
        // were before the test.
        SetRenderingEnabledThisFrame(true);
        SetWorldPlayingThisFrame(false);
    }

    // Calls the slot without a null test, so the system must be one that has been registered.
    static void RunSystem(uint32_t system) { GetPlayerLoopCallbacks().updateFunctions[system](); }

    // A delayed-call manager holding one call, due now, per mode.
    void ScheduleOneCallPerMode()
    {
        m_Delayed = static_cast<DelayedCallManager*>(
            Object::Produce(nullptr, DelayedCallManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        // The systems find the manager through the context, so it must be there before any of them
        // runs.
        SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
        // The calls refer to this object by instance ID.
        m_Target = Object::Produce(nullptr, TestSilentObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        // The names are string literals, so the pointers handed over as user data stay valid after
        // this array is gone.
        const std::pair<int32_t, const char*> calls[] = {
            {kRunStartupFrame, "startup"},
            {kRunFixedFrameRate, "fixed"},
            {kRunDynamicFrameRate, "dynamic"},
            {1 << 5, "frame complete pass"},
        };
        for (const auto& [mode, name] : calls)
        {
            // The cast only satisfies the void* parameter; LogDelayedCall reads the name back as
            // const.
            m_Delayed->CallDelayed(&LogDelayedCall, m_Target->GetInstanceID(), const_cast<char*>(name), nullptr, 0.0f,
                                   0.0f, mode);
        }
    }

    // Can be called repeatedly: a test may clean up itself, and TearDown then finds null and
    // returns.
    void DestroyDelayedCalls()
    {
        if (m_Delayed == nullptr)
            return;
        // Leaves the context first, so that it never points at a destroyed manager.
        SetManagerPtrInContext(kDelayedCallManager, nullptr);
        DestroySingleObject(m_Delayed);
        DestroySingleObject(m_Target);
        // Nulls both pointers, which is what makes the next call return at its first test.
        m_Delayed = nullptr;
        m_Target = nullptr;
    }

    ManualTimeSource m_Clock;
    DelayedCallManager* m_Delayed = nullptr;
    Object* m_Target = nullptr;

  private:
    PlayerLoopCallbacks m_Saved{};
};

// Makes the passes in frame order, once with the world stopped and once playing. The fixed-rate
// call is the one that differs between the two logs.
TEST_F(PlayerLoopSystemsTest, FixedRateDelayedCallsRunOnlyWhileTheWorldPlays)
{
    for (bool playing : {false, true})
    {
        SCOPED_TRACE(playing);
        // Every round gets a new manager: in the stopped round the fixed-rate call is never run,
        // and it must not carry over into the playing round.
        ScheduleOneCallPerMode();
        g_Log.clear();
        SetWorldPlayingThisFrame(playing);

        RunSystem(kEarlyUpdateScriptRunDelayedStartupFrame);
        RunSystem(kFixedUpdateScriptRunDelayedFixedFrameRate);
        RunSystem(kUpdateScriptRunDelayedDynamicFrameRate);
        // The second dynamic pass of the frame finds nothing left to run.
        RunSystem(kPostLateUpdateScriptRunDelayedDynamicFrameRate);
        RunSystem(kPostLateUpdatePlayerSendFrameComplete);

        const std::vector<std::string> expected =
            playing ? std::vector<std::string>{"startup", "fixed", "dynamic", "frame complete pass"}
                    : std::vector<std::string>{"startup", "dynamic", "frame complete pass"};
        EXPECT_EQ(g_Log, expected);
        DestroyDelayedCalls();
    }
}

// Covers four cases, two systems times two playing states. Each case runs the system first with an
// empty context slot and then with a counting manager in it.
TEST_F(PlayerLoopSystemsTest, TheNetworkSystemsPumpTheirManagerWhileTheWorldPlays)
{
    struct PumpCounter : GlobalGameManager
    {
        PumpCounter() : GlobalGameManager(kMemBaseObject, kCreateObjectDefault) {}
        void PumpNetwork() override { ++pumps; }
        int pumps = 0;
    };
    // Pairs each loop system with the context slot it should read; a system wired to the other
    // slot would leave the count at 0 while playing.
    const std::pair<uint32_t, int> systems[] = {{kPreLateUpdateUpdateNetworkManager, kNetworkManager},
                                                {kPreLateUpdateUpdateMasterServerInterface, kMasterServerInterface}};
    for (const auto& [system, slot] : systems)
        for (bool playing : {false, true})
        {
            SCOPED_TRACE(testing::Message() << system << (playing ? " playing" : " stopped"));
            SetWorldPlayingThisFrame(playing);
            RunSystem(system); // an empty slot is passed over
            // Lives on the stack for one case, so it has to be out of the context again before the
            // scope ends.
            PumpCounter manager;
            SetManagerPtrInContext(slot, &manager);
            RunSystem(system);
            SetManagerPtrInContext(slot, nullptr);
            // The run with the empty slot adds nothing, so playing gives exactly 1.
            EXPECT_EQ(manager.pumps, playing ? 1 : 0);
        }
}

TEST_F(PlayerLoopSystemsTest, WithRenderingDisabledTheFrameCompleteAndPostPresentSystemsDoNothing)
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.frameCompleteCallback = &FrameComplete;
    callbacks.postPresentCallback = &PostPresent;
    // Queued once for both halves of the test.
    ScheduleOneCallPerMode();

    SetRenderingEnabledThisFrame(false);
    RunSystem(kPostLateUpdatePlayerSendFrameComplete);
    RunSystem(kPostLateUpdatePlayerSendFramePostPresent);
    // Neither the hooks nor the frame-complete delayed call has run.
    EXPECT_TRUE(g_Log.empty());

    SetRenderingEnabledThisFrame(true);
    RunSystem(kPostLateUpdatePlayerSendFrameComplete);
    RunSystem(kPostLateUpdatePlayerSendFramePostPresent);
    // The delayed call appears now although it was queued before the disabled run, which shows
    // that run left it waiting. It precedes the hook.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"frame complete pass", "frame complete", "post present 0"}));
}

TEST_F(PlayerLoopSystemsTest, HookSystemsCallTheirHooksInOrderAndSkipEmptyOnes)
{
    // Empty hooks are skipped without a trace.
    RunSystem(kPostLateUpdatePlayerUpdateCanvases);
    RunSystem(kPostLateUpdatePlayerEmitCanvasGeometry);
    RunSystem(kEarlyUpdatePlayerCleanupCachedData);
    EXPECT_TRUE(g_Log.empty());

    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // The core registration fills this hook itself; the test replaces it further down so that no
    // managed call is attempted.
    EXPECT_NE(callbacks.beforeRenderCallback, nullptr);
    callbacks.updateCanvasesCallback1 = &Canvases1;
    callbacks.updateCanvasesCallback2 = &Canvases2;
    callbacks.emitCanvasGeometryCallback1 = &Geometry1;
    callbacks.emitCanvasGeometryCallback2 = &Geometry2;
    callbacks.frameStartedCallback = &FrameStarted;
    callbacks.beforeRenderCallback = &BeforeRender;
    callbacks.cleanupCachedDataCallback = &CleanupCachedData;

    RunSystem(kEarlyUpdatePlayerCleanupCachedData);
    RunSystem(kPostLateUpdatePlayerSendFrameStarted);
    RunSystem(kPostLateUpdatePlayerUpdateCanvases);
    RunSystem(kPostLateUpdatePlayerEmitCanvasGeometry);
    // Pins the order inside each system; note that geometry 2 comes before geometry 1.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"cleanup cached data", "frame started", "before render", "canvases 1",
                                               "canvases 2", "geometry 2", "geometry 1"}));
}

TEST_F(PlayerLoopSystemsTest, RenderingReachesTheModulesHooksThroughTheLoopRecord)
{
    // Filled after the core registration, as modules do; a camera rendered on its own runs the
    // canvas updates the record holds then.
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // Installs the second hook alone at first, so the first call must skip an empty hook and still
    // reach the next.
    callbacks.updateCanvasesCallback2 = &Canvases2;
    PlayerUpdateCanvasesNow();
    callbacks.updateCanvasesCallback1 = &Canvases1;
    PlayerUpdateCanvasesNow();
    // One entry from the first call and two from the second: a hook installed between the calls is
    // picked up without registering again.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"canvases 2", "canvases 1", "canvases 2"}));
}

TEST_F(PlayerLoopSystemsTest, EndOfFrameSystemRunsTheDeferredMainThreadCallbacks)
{
    struct LogOnExecute final : EndOfFrameCallback
    {
        void Execute() override { Hook("deferred"); }
    };
    // Static because the queue is given its address; the object must still exist when the system
    // executes it.
    static LogOnExecute s_Callback;
    QueueDeferredMainThreadCallback(&s_Callback, false);
    RunSystem(kPostLateUpdateTriggerEndOfFrameCallbacks);
    EXPECT_EQ(g_Log, std::vector<std::string>{"deferred"});
}

TEST_F(PlayerLoopSystemsTest, ManagedCallsWaitForTheCoreClassTable)
{
    // Before the script manager has built the core table, the managed systems make no call and
    // report nothing.
    LogCapture log;
    RunSystem(kFixedUpdateScriptRunDelayedTasks);
    // Takes the mouse system past its playing test.
    SetWorldPlayingThisFrame(true);
    RunSystem(kPreUpdateSendMouseEvents);
    // Called straight from the record, since it is a hook and has no slot of its own.
    GetPlayerLoopCallbacks().beforeRenderCallback();
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace

namespace
{
TEST_F(PlayerLoopSystemsTest, TheFrameAppliesAPendingResolutionAndTracksThePointer)
{
    ScreenManager& screen = GetScreenManager();
    // Asks for a refresh rate of 30 and leaves the other values at -1, which is also what the rate
    // reads once the request has been consumed.
    screen.RequestResolution(-1, -1, -1, 30);
    RunSystem(kPostLateUpdateUpdateResolution);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), -1);
    // A second apply returns false because the system has already used up the request.
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    // Without an input manager there is no pointer to track.
    RunSystem(kEarlyUpdateProcessMouseInWindow);
    EXPECT_FALSE(screen.GetCursorInsideWindow());
}
} // namespace
