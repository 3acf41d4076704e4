/*
 * Supplies the functions behind the core systems of the frame and stores them in the slots of
 * PlayerLoopCallbacks, from which the loop calls them. The slots take plain functions without
 * arguments, so the small adapters here look up a manager, a hook or a managed method at call
 * time, test the frame's playing, rendering or batch-mode state where it matters, and forward.
 * Hooks are read from the record at every call, so a module can install its own after
 * registration, and an empty hook is skipped. Managed code is entered through InvokeCoreMethod,
 * delayed calls through RunDelayedCalls.
 */
#include "Runtime/Misc/PlayerLoop/PlayerLoopSystems.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScriptRunBehaviours.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlayerLoop.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Misc/DeferredMainThreadCallbacks.h"
#include "Runtime/Misc/NativeMessages/NativeSendMessage.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerRendering/PlayerRendering.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/Misc/Wind/TreeWindManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// DelayedCallManager passes, by the mode bits of the calls they run.
constexpr int32_t kStartupFramePass = kRunStartupFrame;
constexpr int32_t kFixedFrameRatePass = kRunFixedFrameRate;
constexpr int32_t kDynamicFrameRatePass = kRunDynamicFrameRate;
// Bit 5, the mask 32. PlayerSendFrameComplete is the system that makes this pass.
constexpr int32_t kFrameCompletePass = 1 << 5;

// Runs the due calls whose mode matches the mask; without a delayed-call manager the pass is
// skipped.
void RunDelayedCalls(int32_t modeMask)
{
    // The cast is unchecked: this context slot must hold a DelayedCallManager or null.
    if (auto* manager = static_cast<DelayedCallManager*>(GetManagerPtrFromContext(kDelayedCallManager)))
        manager->RunDueCalls(modeMask);
}

// The network managers' per-frame update, while the world plays.
template <int Slot> void PumpNetworkManager()
{
    // Tested anew on each run, so the manager is left alone in a frame where the world is stopped.
    if (!IsWorldPlayingThisFrame())
        return;
    // The context slot is a template argument, which gives each network system a plain function of
    // its own that fits a loop slot. An empty context slot is passed over.
    if (GameManager* manager = GetManagerFromContext(Slot))
        manager->PumpNetwork();
}

// Takes the pointer by value, so the hook tested is the hook called, even if it replaces its own
// entry in the record while running.
void CallHook(PlayerLoopUpdateFunction hook)
{
    if (hook != nullptr)
        hook();
}

// A core static method without arguments, or with one int. Skipped until the script manager has
// built the core class table (nothing managed can run before) and when the method is missing
// (reported when the table was built). Exceptions are logged by the invocation.
void InvokeCoreMethod(ScriptingMethodPtr CoreScriptingClasses::*slot, const int32_t* intArgument = nullptr)
{
    // The table must be tested before the member pointer is applied to it, since core->*slot reads
    // from the table.
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    if (core == nullptr || core->*slot == nullptr)
        return;
    ScriptingInvocation invocation(core->*slot);
    // The argument comes by pointer so that null can mean "no argument" and 0 stays usable as a
    // value.
    if (intArgument != nullptr)
        invocation.arguments.AddInt(*intArgument);
    // Receives a managed exception and is not examined further; control returns to the caller, so
    // the frame goes on with its next system.
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// The two steps are independent: a missing manager skips its own step and leaves the other
// running.
void PlayerUpdateTime()
{
    if (TimeManager* timeManager = GetTimeManagerIfExists())
        timeManager->Update();
    // Motion vectors read last frame's matrices, stored as the new frame begins.
    if (RenderManager* renderManager = GetRenderManager())
        renderManager->UpdatePreviousMatrices();
}

void ClearIntermediateRenderersInBatchMode()
{
    if (IsBatchMode())
        ClearAllPerCameraIntermediateRenderers();
}

// Systems that keep their slot filled but have nothing to do on this player.
void DoNothing() {}

// Bridges the slot's empty signature to an update that wants the frame's delta time; with no time
// manager the input manager is updated with 0 seconds.
void UpdateInputManagerAtFrameTime()
{
    const TimeManager* timeManager = GetTimeManagerIfExists();
    UpdateInputManager(timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f);
}

// Installed with the device; nothing to end before one exists.
void EndGraphicsJobsLateIfDevice()
{
    if (PlayerLoopStepFunction step = GetEndGraphicsJobsLateStep())
        step();
}

// Callbacks queued for the end of the frame, the device tables replaced a frame ago among them.
void TriggerEndOfFrameCallbacks() { ExecuteDeferredMainThreadCallbacks(); }

// A scene that completes its load here has its scripts' Awake and OnEnable run inside this step,
// ahead of the start-up delayed calls that run Start.
void UpdatePreloading() { GetPreloadManager().UpdatePreloading(); }

// Also ages the temporary render textures: one released 16 frames ago without reuse is destroyed.
void PlayerCleanupCachedData()
{
    // The hook comes first, then the pool ages by one frame. The pool is fetched by pointer
    // because it may not exist.
    CallHook(GetPlayerLoopCallbacks().cleanupCachedDataCallback);
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->GarbageCollect(15);
}

// Not tied to the world playing, unlike the fixed-rate pass.
void ScriptRunDelayedStartupFrame() { RunDelayedCalls(kStartupFramePass); }

// Hands the playing state on instead of returning early, so the callee decides what a stopped
// world means for its scripts.
void ScriptRunBehaviourFixedUpdateThisFrame() { ScriptRunBehaviourFixedUpdate(IsWorldPlayingThisFrame()); }

// Its system lies in the FixedUpdate phase, whose children repeat while the loop condition holds.
// It can therefore run several times in one frame, or not at all when time has not advanced.
void ScriptRunDelayedFixedFrameRate()
{
    if (IsWorldPlayingThisFrame())
        RunDelayedCalls(kFixedFrameRatePass);
}

void ScriptRunDelayedTasks() { InvokeCoreMethod(&CoreScriptingClasses::VorunSynchronizationContext_ExecuteTasks); }

// The sender reads the input manager's mouse; a data folder without one has no mouse.
void SendMouseEvents()
{
    if (!IsWorldPlayingThisFrame() || GetInputManagerPtr() == nullptr)
        return;
    // The build settings can switch the events off, which spares the frame a managed call. Missing
    // settings count as off.
    const BuildSettings* buildSettings = GetBuildSettingsPtr();
    if (buildSettings == nullptr || !buildSettings->usesOnMouseEvents)
        return;
    // Passed by address but read during the call, so a local is enough.
    const int32_t mouseEventKind = 1;
    InvokeCoreMethod(&CoreScriptingClasses::SendMouseEvents_DoSendMouseEvents, &mouseEventKind);
}

// Fills one slot in Update and another in PostLateUpdate, so the pass is made twice a frame. A
// one-shot call run by the first pass is gone by the second.
void ScriptRunDelayedDynamicFrameRate() { RunDelayedCalls(kDynamicFrameRatePass); }

// A batch-mode player has no window for the pointer to be in.
void ProcessMouseInWindow()
{
    const InputManager* input = GetInputManagerPtr();
    // The pointer must be tested before the mouse position is read from it below.
    if (IsBatchMode() || input == nullptr)
        return;
    const Vector2f& mouse = input->GetMousePosition();
    GetScreenManager().UpdateCursorInsideWindow(mouse.x, mouse.y);
}

// A resolution requested during the frame's script updates takes effect here, late in the same
// frame.
void UpdateResolution() { GetScreenManager().ApplyRequestedResolution(); }

// Installed as beforeRenderCallback, not in a slot, so it runs as part of PlayerSendFrameStarted.
void InvokeOnBeforeRender() { InvokeCoreMethod(&CoreScriptingClasses::Application_InvokeOnBeforeRender); }

void UpdateRectTransform() { RectTransform::UpdateAllRectTransforms(); }

void PlayerSendFrameComplete()
{
    // Returning before the delayed pass leaves its calls queued; they run in the first later frame
    // that has rendering enabled.
    if (!IsRenderingEnabledThisFrame())
        return;
    // The delayed calls go before the module's hook.
    RunDelayedCalls(kFrameCompletePass);
    CallHook(GetPlayerLoopCallbacks().frameCompleteCallback);
}

void PlayerSendFramePostPresent()
{
    if (!IsRenderingEnabledThisFrame())
        return;
    // This hook takes a display number, so CallHook cannot carry it; the number passed is 0.
    if (PlayerLoopDisplayHook hook = GetPlayerLoopCallbacks().postPresentCallback)
        hook(0);
}

void MemoryFrameMaintenance() { GetMemoryManager().FrameMaintenance(false); }
} // namespace

void PlayerSendFrameStarted()
{
    // A reference to the live record, not a copy: beforeRenderCallback is read after the
    // frame-started hook has run, so a change made by that hook counts in this frame.
    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    CallHook(callbacks.frameStartedCallback);
    CallHook(callbacks.beforeRenderCallback);
}

void PlayerUpdateCanvases()
{
    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    CallHook(callbacks.updateCanvasesCallback1);
    CallHook(callbacks.updateCanvasesCallback2);
}

// Calls the hooks in the reverse of their numbering, 2 before 1, whereas PlayerUpdateCanvases runs
// 1 before 2. Keep the order when editing.
void PlayerEmitCanvasGeometry()
{
    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    CallHook(callbacks.emitCanvasGeometryCallback2);
    CallHook(callbacks.emitCanvasGeometryCallback1);
}

// Overwrites the slots named here and leaves the others as they were. Code that wants to replace
// one of these functions, or beforeRenderCallback, has to store its own after this call.
void RegisterCorePlayerLoopCallbacks()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // Indexed by the system constants, so the order of the assignments below has no effect on the
    // order in which the systems run.
    PlayerLoopUpdateFunction* slots = callbacks.updateFunctions;
    slots[kInitializationPlayerUpdateTime] = &PlayerUpdateTime;
    slots[kEarlyUpdateGpuTimestamp] = &DoNothing;
    slots[kEarlyUpdateExecuteMainThreadJobs] = &ExecuteMainThreadJobs;
    slots[kEarlyUpdateClearLines] = &DoNothing;
    slots[kEarlyUpdateUpdatePreloading] = &UpdatePreloading;
    slots[kEarlyUpdatePlayerCleanupCachedData] = &PlayerCleanupCachedData;
    slots[kEarlyUpdateScriptRunDelayedStartupFrame] = &ScriptRunDelayedStartupFrame;
    slots[kFixedUpdateClearLines] = &DoNothing;
    slots[kFixedUpdateScriptRunBehaviourFixedUpdate] = &ScriptRunBehaviourFixedUpdateThisFrame;
    slots[kFixedUpdateScriptRunDelayedFixedFrameRate] = &ScriptRunDelayedFixedFrameRate;
    slots[kFixedUpdateScriptRunDelayedTasks] = &ScriptRunDelayedTasks;
    slots[kPreUpdateSendMouseEvents] = &SendMouseEvents;
    slots[kUpdateScriptRunBehaviourUpdate] = &ScriptRunBehaviourUpdate;
    slots[kUpdateScriptRunDelayedDynamicFrameRate] = &ScriptRunDelayedDynamicFrameRate;
    slots[kPreLateUpdateEndGraphicsJobsLate] = &EndGraphicsJobsLateIfDevice;
    slots[kPreLateUpdateScriptRunBehaviourLateUpdate] = &ScriptRunBehaviourLateUpdate;
    // Same template, different context slot: the constant on the left picks the loop system, the
    // argument picks the manager it pumps.
    slots[kPreLateUpdateUpdateNetworkManager] = &PumpNetworkManager<kNetworkManager>;
    slots[kPreLateUpdateUpdateMasterServerInterface] = &PumpNetworkManager<kMasterServerInterface>;
    slots[kPostLateUpdatePlayerSendFrameStarted] = &PlayerSendFrameStarted;
    slots[kPostLateUpdateScriptRunDelayedDynamicFrameRate] = &ScriptRunDelayedDynamicFrameRate;
    slots[kPostLateUpdateUpdateRectTransform] = &UpdateRectTransform;
    slots[kPostLateUpdatePlayerUpdateCanvases] = &PlayerUpdateCanvases;
    slots[kPostLateUpdateProcessWebSendMessages] = &ProcessNativeSendMessages;
    slots[kPostLateUpdatePlayerEmitCanvasGeometry] = &PlayerEmitCanvasGeometry;
    slots[kPostLateUpdatePlayerSendFrameComplete] = &PlayerSendFrameComplete;
    slots[kPostLateUpdatePlayerSendFramePostPresent] = &PlayerSendFramePostPresent;
    slots[kPostLateUpdateMemoryFrameMaintenance] = &MemoryFrameMaintenance;
    slots[kEarlyUpdatePresentBeforeUpdate] = &PresentBeforeUpdateStep;
    slots[kEarlyUpdateResetFrameStatsAfterPresent] = &ResetFrameStatsAfterPresent;
    slots[kPostLateUpdateProfilerEndFrame] = &ProfilerEndFrame;
    slots[kPostLateUpdateFinishFrameRendering] = &FinishFrameRenderingStep;
    slots[kPostLateUpdateUpdateAllRenderers] = &PrepareSceneForRendering;
    slots[kPostLateUpdateBatchModeUpdate] = &ClearIntermediateRenderersInBatchMode;
    slots[kPostLateUpdatePresentAfterDraw] = &PresentAfterDrawStep;
    slots[kPostLateUpdateTriggerEndOfFrameCallbacks] = &TriggerEndOfFrameCallbacks;
    slots[kEarlyUpdateUpdateInputManager] = &UpdateInputManagerAtFrameTime;
    slots[kPreUpdateCheckTexFieldInput] = &CheckTexFieldInput;
    slots[kPostLateUpdateInputEndFrame] = &InputEndFrame;
    slots[kPostLateUpdateGUIClearEvents] = &GUIClearEvents;
    slots[kPostLateUpdateResetInputAxis] = &ResetInputAxis;
    slots[kPreUpdateWindUpdate] = &WindUpdate;
    slots[kEarlyUpdateProcessMouseInWindow] = &ProcessMouseInWindow;
    slots[kPostLateUpdateUpdateResolution] = &UpdateResolution;
    // A hook, not a slot: a single pointer that a later assignment replaces outright.
    callbacks.beforeRenderCallback = &InvokeOnBeforeRender;
}
