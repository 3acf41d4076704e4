/*
 * Drives one engine frame on the main thread: shell work, input, the player loop, the first
 * scene's activation, then the quit or stop check. Input is handled before the loop, so the loop
 * runs on this frame's touches. The quit and stop requests are flags on the InputManager, read
 * after the loop, so one raised during a frame is acted on at that frame's end.
 */
#include "Classes/VorunPlayerLoop.h"

#include "Classes/EAGLContextGuard.h"
#include "Classes/Services/MainDisplayContextGLES.h"
#include "Classes/ShellProcess.h"
#include "Classes/Touches/TouchInput.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Classes/iPhone_Sensors.h"
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreen.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerStartup/PlayerPause.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <csignal>

namespace
{
// The fade-out waits, paused at its start, until the first scene has loaded and activated.
void StepFirstSceneActivation()
{
    AsyncOperation* load = GetFirstSceneLoad();
    if (load == nullptr || !IsSplashScreenEnabled() || !IsSplashPastLogos())
        return;
    if (load->IsDone())
    {
        // LoadFirstScene's operation is the scene's load.
        const LoadSceneOperation& sceneLoad = static_cast<const LoadSceneOperation&>(*load);
        if (sceneLoad.HasLevelFileFailed())
            ReportFirstSceneFailed(sceneLoad.GetScene().GetPath().c_str());
        // sceneLoad refers to this same operation, so its failure flag and path are read before
        // the release.
        ReleaseFirstSceneLoad();
        PauseSplashClock(false);
        return;
    }
    // Activation was allowed on an earlier frame but has not finished; leaving here keeps the
    // fade-out from being begun again.
    if (load->GetAllowSceneActivation())
        return;
    load->SetAllowSceneActivation(true);
    BeginSplashFadeOut();
    PauseSplashClock(true);
}
} // namespace

void VorunProcessInput()
{
    VORUN_ASSERT_MAIN_THREAD();
    // A paused player returns before the one-time queue reset, which then waits for the first
    // running frame after the splash screen.
    if (GetPlayerPause() != kPlayerRunning)
        return;
    if (!IsSplashScreenFinished())
        return;
    // Touches made while the splash screen showed are dropped.
    if (!IsInputInitialised())
    {
        ResetInputQueues();
        SetInputInitialised();
    }
    VorunUpdateAccelerometer();
    UpdateTouches();
    // The touch update's last steps: the mouse from the touches, then the controllers.
    if (InputManager* input = GetInputManagerPtr())
        input->SimulateMouseWithTouches(0);
    VorunUpdateJoystickData();
}

void VorunPlayerLoop() { VorunPlayerLoopInternal(false); }

void VorunPlayerLoopInternal(bool batchMode)
{
    VORUN_ASSERT_MAIN_THREAD();
    SetBatchMode(batchMode);
    SetRenderingEnabledThisFrame(!batchMode);
    PlayerLoop();
    StepFirstSceneActivation();
    InputManager* input = GetInputManagerPtr();
    // Returning before TakeShellStopSignal leaves a stop signal untaken on a frame that has
    // nowhere to record the quit.
    if (input == nullptr)
        return;
    if (const int stop = TakeShellStopSignal())
    {
        PrintToConsole("vorun-player: %s received, quitting player\n", stop == SIGINT ? "SIGINT" : "SIGTERM");
        input->m_QuitRequested = true;
    }
    // A signal taken above quits in this same frame, and a quit wins when a stop is requested too.
    if (input->m_QuitRequested)
    {
        // Cleanup goes first because ShellQuit may end the process.
        VorunCleanup();
        ShellQuit();
    }
    else if (input->m_PlayerStopRequested)
    {
        VorunCleanup();
        ShellDestroyDisplayLink();
    }
}

void VorunRunFrame()
{
    VORUN_ASSERT_MAIN_THREAD();
    // The guard lives to the end of the function, so a VorunCleanup reached through
    // VorunPlayerLoop also runs inside its scope.
    EAGLContextGuard context(VorunGetMainDisplayContextGLES());
    ShellFrameRun();
    VorunProcessInput();
    VorunPlayerLoop();
}
