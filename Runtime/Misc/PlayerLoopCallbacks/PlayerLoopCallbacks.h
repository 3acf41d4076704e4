#pragma once
// The record shared by the player loop and the modules: the managed type of each of the 115
// systems of the default loop, the update function of each (a module stores its function into
// its system's slot when it initialises and clears it at clean-up), and the hooks that some
// systems call. The loop reads a slot at every call, so filling or clearing it needs no rebuild.
// Main thread: written at module initialise and clean-up and by the engine objects that own a
// slot, read by the frame.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

using PlayerLoopUpdateFunction = void (*)();
using PlayerLoopDisplayHook = void (*)(int32_t displayIndex);

// Positions of the systems in the record, in execution order.
enum PlayerLoopSystemIndex : uint32_t
{
    kInitializationPlayerUpdateTime = 0,
    kInitializationAsyncUploadTimeSlicedUpdate = 1,
    kInitializationSynchronizeInputs = 2,
    kInitializationSynchronizeState = 3,
    kInitializationXREarlyUpdate = 4,
    kEarlyUpdatePollPlayerConnection = 5,
    kEarlyUpdateProfilerStartFrame = 6,
    kEarlyUpdateGpuTimestamp = 7,
    kEarlyUpdateVorunConnectClientUpdate = 8,
    kEarlyUpdateCloudWebServicesUpdate = 9,
    kEarlyUpdateVorunWebRequestUpdate = 10,
    kEarlyUpdateExecuteMainThreadJobs = 11,
    kEarlyUpdateProcessMouseInWindow = 12,
    kEarlyUpdateClearIntermediateRenderers = 13,
    kEarlyUpdateClearLines = 14,
    kEarlyUpdatePresentBeforeUpdate = 15,
    kEarlyUpdateResetFrameStatsAfterPresent = 16,
    kEarlyUpdateUpdateAllVorunWebStreams = 17,
    kEarlyUpdateUpdateAsyncReadbackManager = 18,
    kEarlyUpdateUpdateTextureStreamingManager = 19,
    kEarlyUpdateUpdatePreloading = 20,
    kEarlyUpdateRendererNotifyInvisible = 21,
    kEarlyUpdatePlayerCleanupCachedData = 22,
    kEarlyUpdateUpdateMainGameViewRect = 23,
    kEarlyUpdateUpdateCanvasRectTransform = 24,
    kEarlyUpdateUpdateInputManager = 25,
    kEarlyUpdateProcessRemoteInput = 26,
    kEarlyUpdateXRUpdate = 27,
    kEarlyUpdateTangoUpdate = 28,
    kEarlyUpdateScriptRunDelayedStartupFrame = 29,
    kEarlyUpdateUpdateKinect = 30,
    kEarlyUpdateDeliverIosPlatformEvents = 31,
    kEarlyUpdateDispatchEventQueueEvents = 32,
    kEarlyUpdateDirectorSampleTime = 33,
    kEarlyUpdatePhysicsResetInterpolatedTransformPosition = 34,
    kEarlyUpdateNewInputBeginFrame = 35,
    kEarlyUpdateSpriteAtlasManagerUpdate = 36,
    kEarlyUpdatePerformanceAnalyticsUpdate = 37,
    kFixedUpdateClearLines = 38,
    kFixedUpdateNewInputEndFixedUpdate = 39,
    kFixedUpdateDirectorFixedSampleTime = 40,
    kFixedUpdateAudioFixedUpdate = 41,
    kFixedUpdateScriptRunBehaviourFixedUpdate = 42,
    kFixedUpdateDirectorFixedUpdate = 43,
    kFixedUpdateLegacyFixedAnimationUpdate = 44,
    kFixedUpdateXRFixedUpdate = 45,
    kFixedUpdatePhysicsFixedUpdate = 46,
    kFixedUpdatePhysics2DFixedUpdate = 47,
    kFixedUpdateDirectorFixedUpdatePostPhysics = 48,
    kFixedUpdateScriptRunDelayedFixedFrameRate = 49,
    kFixedUpdateScriptRunDelayedTasks = 50,
    kFixedUpdateNewInputBeginFixedUpdate = 51,
    kPreUpdatePhysicsUpdate = 52,
    kPreUpdatePhysics2DUpdate = 53,
    kPreUpdateCheckTexFieldInput = 54,
    kPreUpdateIMGUISendQueuedEvents = 55,
    kPreUpdateNewInputUpdate = 56,
    kPreUpdateSendMouseEvents = 57,
    kPreUpdateAIUpdate = 58,
    kPreUpdateWindUpdate = 59,
    kPreUpdateUpdateVideo = 60,
    kUpdateScriptRunBehaviourUpdate = 61,
    kUpdateScriptRunDelayedDynamicFrameRate = 62,
    kUpdateDirectorUpdate = 63,
    kPreLateUpdateAIUpdatePostScript = 64,
    kPreLateUpdateDirectorUpdateAnimationBegin = 65,
    kPreLateUpdateLegacyAnimationUpdate = 66,
    kPreLateUpdateDirectorUpdateAnimationEnd = 67,
    kPreLateUpdateDirectorDeferredEvaluate = 68,
    kPreLateUpdateUpdateNetworkManager = 69,
    kPreLateUpdateUpdateMasterServerInterface = 70,
    kPreLateUpdateZarvUpdate = 71,
    kPreLateUpdateEndGraphicsJobsLate = 72,
    kPreLateUpdateParticleSystemBeginUpdateAll = 73,
    kPreLateUpdateScriptRunBehaviourLateUpdate = 74,
    kPreLateUpdateConstraintManagerUpdate = 75,
    kPostLateUpdatePlayerSendFrameStarted = 76,
    kPostLateUpdateDirectorLateUpdate = 77,
    kPostLateUpdateScriptRunDelayedDynamicFrameRate = 78,
    kPostLateUpdatePhysicsSkinnedClothBeginUpdate = 79,
    kPostLateUpdateUpdateRectTransform = 80,
    kPostLateUpdateUpdateCanvasRectTransform = 81,
    kPostLateUpdatePlayerUpdateCanvases = 82,
    kPostLateUpdateUpdateAudio = 83,
    kPostLateUpdateParticlesLegacyUpdateAllParticleSystems = 84,
    kPostLateUpdateParticleSystemEndUpdateAll = 85,
    kPostLateUpdateUpdateCustomRenderTextures = 86,
    kPostLateUpdateUpdateAllRenderers = 87,
    kPostLateUpdateEnlightenRuntimeUpdate = 88,
    kPostLateUpdateUpdateAllSkinnedMeshes = 89,
    kPostLateUpdateProcessWebSendMessages = 90,
    kPostLateUpdateSortingGroupsUpdate = 91,
    kPostLateUpdateUpdateVideoTextures = 92,
    kPostLateUpdateUpdateVideo = 93,
    kPostLateUpdateDirectorRenderImage = 94,
    kPostLateUpdatePlayerEmitCanvasGeometry = 95,
    kPostLateUpdatePhysicsSkinnedClothFinishUpdate = 96,
    kPostLateUpdateFinishFrameRendering = 97,
    kPostLateUpdateBatchModeUpdate = 98,
    kPostLateUpdatePlayerSendFrameComplete = 99,
    kPostLateUpdateUpdateCaptureScreenshot = 100,
    kPostLateUpdatePresentAfterDraw = 101,
    kPostLateUpdateClearImmediateRenderers = 102,
    kPostLateUpdatePlayerSendFramePostPresent = 103,
    kPostLateUpdateUpdateResolution = 104,
    kPostLateUpdateInputEndFrame = 105,
    kPostLateUpdateTriggerEndOfFrameCallbacks = 106,
    kPostLateUpdateGUIClearEvents = 107,
    kPostLateUpdateShaderHandleErrors = 108,
    kPostLateUpdateResetInputAxis = 109,
    kPostLateUpdateThreadedLoadingDebug = 110,
    kPostLateUpdateProfilerSynchronizeStats = 111,
    kPostLateUpdateMemoryFrameMaintenance = 112,
    kPostLateUpdateExecuteGameCenterCallbacks = 113,
    kPostLateUpdateProfilerEndFrame = 114,
    kPlayerLoopSystemCount = 115,
};

struct PlayerLoopPhase
{
    // The managed marker class of the phase, in "VorunEngine.Experimental.PlayerLoop".
    const char* name;
    // The phase's systems are [firstSystem, firstSystem + systemCount).
    uint32_t firstSystem;
    uint32_t systemCount;
};

inline constexpr uint32_t kPlayerLoopPhaseCount = 7;
inline constexpr PlayerLoopPhase kPlayerLoopPhases[kPlayerLoopPhaseCount] = {
    {"Initialization", kInitializationPlayerUpdateTime, 5},
    {"EarlyUpdate", kEarlyUpdatePollPlayerConnection, 33},
    {"FixedUpdate", kFixedUpdateClearLines, 14},
    {"PreUpdate", kPreUpdatePhysicsUpdate, 9},
    {"Update", kUpdateScriptRunBehaviourUpdate, 3},
    {"PreLateUpdate", kPreLateUpdateAIUpdatePostScript, 12},
    {"PostLateUpdate", kPostLateUpdatePlayerSendFrameStarted, 39},
};

struct PlayerLoopCallbacks
{
    // Filled by InitPlayerLoopSystemTypes; null while the managed class is unknown.
    ScriptingClassPtr systemTypes[kPlayerLoopSystemCount];
    PlayerLoopUpdateFunction updateFunctions[kPlayerLoopSystemCount];

    // Hooks, each set by one module; null = not called.
    // The UI canvas module: "PostLateUpdate/PlayerUpdateCanvases" calls 1 then 2,
    // "PostLateUpdate/PlayerEmitCanvasGeometry" calls 2 then 1.
    PlayerLoopUpdateFunction updateCanvasesCallback1;
    PlayerLoopUpdateFunction updateCanvasesCallback2;
    PlayerLoopUpdateFunction emitCanvasGeometryCallback1;
    PlayerLoopUpdateFunction emitCanvasGeometryCallback2;
    // Called by the frame renderer after each display's cameras: the canvases, then the
    // immediate-mode GUI with sRGB writing off.
    PlayerLoopDisplayHook perDisplayCanvasCallback;
    PlayerLoopDisplayHook perDisplayGUICallback;
    // XR: "PostLateUpdate/PlayerSendFrameStarted", "PlayerSendFrameComplete" and
    // "PlayerSendFramePostPresent" (with 0).
    PlayerLoopUpdateFunction frameStartedCallback;
    PlayerLoopUpdateFunction frameCompleteCallback;
    PlayerLoopDisplayHook postPresentCallback;
    // The managed Application.InvokeOnBeforeRender, after frameStartedCallback.
    PlayerLoopUpdateFunction beforeRenderCallback;
    // The text-rendering module drops its cached data ("EarlyUpdate/PlayerCleanupCachedData").
    PlayerLoopUpdateFunction cleanupCachedDataCallback;
    // Further module hooks; nothing in this system sets them.
    PlayerLoopUpdateFunction moduleHooks[3];
};
static_assert(sizeof(PlayerLoopCallbacks) == 244 * sizeof(void*));

// Zero-initialised at static initialisation and never freed.
PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// "Phase/System", as the managed class is named.
const char* GetPlayerLoopSystemName(uint32_t systemIndex);

// Fills the 115 system types from the core module's class table; each build of the default loop
// calls it. Before the script manager has built that table the types stay null, which changes
// nothing in execution.
void InitPlayerLoopSystemTypes(PlayerLoopCallbacks& callbacks);
// The phase's managed marker class, or null as above.
ScriptingClassPtr GetPlayerLoopPhaseType(uint32_t phaseIndex);
