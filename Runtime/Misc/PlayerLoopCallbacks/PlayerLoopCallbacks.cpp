#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"

namespace
{
PlayerLoopCallbacks g_PlayerLoopCallbacks{};

struct SystemEntry
{
    const char* name;
    ScriptingClassPtr CoreScriptingClasses::*type;
};

constexpr SystemEntry kSystems[kPlayerLoopSystemCount] = {
    {"Initialization/PlayerUpdateTime", &CoreScriptingClasses::Initialization_PlayerUpdateTime},
    {"Initialization/AsyncUploadTimeSlicedUpdate", &CoreScriptingClasses::Initialization_AsyncUploadTimeSlicedUpdate},
    {"Initialization/SynchronizeInputs", &CoreScriptingClasses::Initialization_SynchronizeInputs},
    {"Initialization/SynchronizeState", &CoreScriptingClasses::Initialization_SynchronizeState},
    {"Initialization/XREarlyUpdate", &CoreScriptingClasses::Initialization_XREarlyUpdate},
    {"EarlyUpdate/PollPlayerConnection", &CoreScriptingClasses::EarlyUpdate_PollPlayerConnection},
    {"EarlyUpdate/ProfilerStartFrame", &CoreScriptingClasses::EarlyUpdate_ProfilerStartFrame},
    {"EarlyUpdate/GpuTimestamp", &CoreScriptingClasses::EarlyUpdate_GpuTimestamp},
    {"EarlyUpdate/VorunConnectClientUpdate", &CoreScriptingClasses::EarlyUpdate_VorunConnectClientUpdate},
    {"EarlyUpdate/CloudWebServicesUpdate", &CoreScriptingClasses::EarlyUpdate_CloudWebServicesUpdate},
    {"EarlyUpdate/VorunWebRequestUpdate", &CoreScriptingClasses::EarlyUpdate_VorunWebRequestUpdate},
    {"EarlyUpdate/ExecuteMainThreadJobs", &CoreScriptingClasses::EarlyUpdate_ExecuteMainThreadJobs},
    {"EarlyUpdate/ProcessMouseInWindow", &CoreScriptingClasses::EarlyUpdate_ProcessMouseInWindow},
    {"EarlyUpdate/ClearIntermediateRenderers", &CoreScriptingClasses::EarlyUpdate_ClearIntermediateRenderers},
    {"EarlyUpdate/ClearLines", &CoreScriptingClasses::EarlyUpdate_ClearLines},
    {"EarlyUpdate/PresentBeforeUpdate", &CoreScriptingClasses::EarlyUpdate_PresentBeforeUpdate},
    {"EarlyUpdate/ResetFrameStatsAfterPresent", &CoreScriptingClasses::EarlyUpdate_ResetFrameStatsAfterPresent},
    {"EarlyUpdate/UpdateAllVorunWebStreams", &CoreScriptingClasses::EarlyUpdate_UpdateAllVorunWebStreams},
    {"EarlyUpdate/UpdateAsyncReadbackManager", &CoreScriptingClasses::EarlyUpdate_UpdateAsyncReadbackManager},
    {"EarlyUpdate/UpdateTextureStreamingManager", &CoreScriptingClasses::EarlyUpdate_UpdateTextureStreamingManager},
    {"EarlyUpdate/UpdatePreloading", &CoreScriptingClasses::EarlyUpdate_UpdatePreloading},
    {"EarlyUpdate/RendererNotifyInvisible", &CoreScriptingClasses::EarlyUpdate_RendererNotifyInvisible},
    {"EarlyUpdate/PlayerCleanupCachedData", &CoreScriptingClasses::EarlyUpdate_PlayerCleanupCachedData},
    {"EarlyUpdate/UpdateMainGameViewRect", &CoreScriptingClasses::EarlyUpdate_UpdateMainGameViewRect},
    {"EarlyUpdate/UpdateCanvasRectTransform", &CoreScriptingClasses::EarlyUpdate_UpdateCanvasRectTransform},
    {"EarlyUpdate/UpdateInputManager", &CoreScriptingClasses::EarlyUpdate_UpdateInputManager},
    {"EarlyUpdate/ProcessRemoteInput", &CoreScriptingClasses::EarlyUpdate_ProcessRemoteInput},
    {"EarlyUpdate/XRUpdate", &CoreScriptingClasses::EarlyUpdate_XRUpdate},
    {"EarlyUpdate/TangoUpdate", &CoreScriptingClasses::EarlyUpdate_TangoUpdate},
    {"EarlyUpdate/ScriptRunDelayedStartupFrame", &CoreScriptingClasses::EarlyUpdate_ScriptRunDelayedStartupFrame},
    {"EarlyUpdate/UpdateKinect", &CoreScriptingClasses::EarlyUpdate_UpdateKinect},
    {"EarlyUpdate/DeliverIosPlatformEvents", &CoreScriptingClasses::EarlyUpdate_DeliverIosPlatformEvents},
    {"EarlyUpdate/DispatchEventQueueEvents", &CoreScriptingClasses::EarlyUpdate_DispatchEventQueueEvents},
    {"EarlyUpdate/DirectorSampleTime", &CoreScriptingClasses::EarlyUpdate_DirectorSampleTime},
    {"EarlyUpdate/PhysicsResetInterpolatedTransformPosition",
     &CoreScriptingClasses::EarlyUpdate_PhysicsResetInterpolatedTransformPosition},
    {"EarlyUpdate/NewInputBeginFrame", &CoreScriptingClasses::EarlyUpdate_NewInputBeginFrame},
    {"EarlyUpdate/SpriteAtlasManagerUpdate", &CoreScriptingClasses::EarlyUpdate_SpriteAtlasManagerUpdate},
    {"EarlyUpdate/PerformanceAnalyticsUpdate", &CoreScriptingClasses::EarlyUpdate_PerformanceAnalyticsUpdate},
    {"FixedUpdate/ClearLines", &CoreScriptingClasses::FixedUpdate_ClearLines},
    {"FixedUpdate/NewInputEndFixedUpdate", &CoreScriptingClasses::FixedUpdate_NewInputEndFixedUpdate},
    {"FixedUpdate/DirectorFixedSampleTime", &CoreScriptingClasses::FixedUpdate_DirectorFixedSampleTime},
    {"FixedUpdate/AudioFixedUpdate", &CoreScriptingClasses::FixedUpdate_AudioFixedUpdate},
    {"FixedUpdate/ScriptRunBehaviourFixedUpdate", &CoreScriptingClasses::FixedUpdate_ScriptRunBehaviourFixedUpdate},
    {"FixedUpdate/DirectorFixedUpdate", &CoreScriptingClasses::FixedUpdate_DirectorFixedUpdate},
    {"FixedUpdate/LegacyFixedAnimationUpdate", &CoreScriptingClasses::FixedUpdate_LegacyFixedAnimationUpdate},
    {"FixedUpdate/XRFixedUpdate", &CoreScriptingClasses::FixedUpdate_XRFixedUpdate},
    {"FixedUpdate/PhysicsFixedUpdate", &CoreScriptingClasses::FixedUpdate_PhysicsFixedUpdate},
    {"FixedUpdate/Physics2DFixedUpdate", &CoreScriptingClasses::FixedUpdate_Physics2DFixedUpdate},
    {"FixedUpdate/DirectorFixedUpdatePostPhysics", &CoreScriptingClasses::FixedUpdate_DirectorFixedUpdatePostPhysics},
    {"FixedUpdate/ScriptRunDelayedFixedFrameRate", &CoreScriptingClasses::FixedUpdate_ScriptRunDelayedFixedFrameRate},
    {"FixedUpdate/ScriptRunDelayedTasks", &CoreScriptingClasses::FixedUpdate_ScriptRunDelayedTasks},
    {"FixedUpdate/NewInputBeginFixedUpdate", &CoreScriptingClasses::FixedUpdate_NewInputBeginFixedUpdate},
    {"PreUpdate/PhysicsUpdate", &CoreScriptingClasses::PreUpdate_PhysicsUpdate},
    {"PreUpdate/Physics2DUpdate", &CoreScriptingClasses::PreUpdate_Physics2DUpdate},
    {"PreUpdate/CheckTexFieldInput", &CoreScriptingClasses::PreUpdate_CheckTexFieldInput},
    {"PreUpdate/IMGUISendQueuedEvents", &CoreScriptingClasses::PreUpdate_IMGUISendQueuedEvents},
    {"PreUpdate/NewInputUpdate", &CoreScriptingClasses::PreUpdate_NewInputUpdate},
    {"PreUpdate/SendMouseEvents", &CoreScriptingClasses::PreUpdate_SendMouseEvents},
    {"PreUpdate/AIUpdate", &CoreScriptingClasses::PreUpdate_AIUpdate},
    {"PreUpdate/WindUpdate", &CoreScriptingClasses::PreUpdate_WindUpdate},
    {"PreUpdate/UpdateVideo", &CoreScriptingClasses::PreUpdate_UpdateVideo},
    {"Update/ScriptRunBehaviourUpdate", &CoreScriptingClasses::Update_ScriptRunBehaviourUpdate},
    {"Update/ScriptRunDelayedDynamicFrameRate", &CoreScriptingClasses::Update_ScriptRunDelayedDynamicFrameRate},
    {"Update/DirectorUpdate", &CoreScriptingClasses::Update_DirectorUpdate},
    {"PreLateUpdate/AIUpdatePostScript", &CoreScriptingClasses::PreLateUpdate_AIUpdatePostScript},
    {"PreLateUpdate/DirectorUpdateAnimationBegin", &CoreScriptingClasses::PreLateUpdate_DirectorUpdateAnimationBegin},
    {"PreLateUpdate/LegacyAnimationUpdate", &CoreScriptingClasses::PreLateUpdate_LegacyAnimationUpdate},
    {"PreLateUpdate/DirectorUpdateAnimationEnd", &CoreScriptingClasses::PreLateUpdate_DirectorUpdateAnimationEnd},
    {"PreLateUpdate/DirectorDeferredEvaluate", &CoreScriptingClasses::PreLateUpdate_DirectorDeferredEvaluate},
    {"PreLateUpdate/UpdateNetworkManager", &CoreScriptingClasses::PreLateUpdate_UpdateNetworkManager},
    {"PreLateUpdate/UpdateMasterServerInterface", &CoreScriptingClasses::PreLateUpdate_UpdateMasterServerInterface},
    {"PreLateUpdate/ZarvUpdate", &CoreScriptingClasses::PreLateUpdate_ZarvUpdate},
    {"PreLateUpdate/EndGraphicsJobsLate", &CoreScriptingClasses::PreLateUpdate_EndGraphicsJobsLate},
    {"PreLateUpdate/ParticleSystemBeginUpdateAll", &CoreScriptingClasses::PreLateUpdate_ParticleSystemBeginUpdateAll},
    {"PreLateUpdate/ScriptRunBehaviourLateUpdate", &CoreScriptingClasses::PreLateUpdate_ScriptRunBehaviourLateUpdate},
    {"PreLateUpdate/ConstraintManagerUpdate", &CoreScriptingClasses::PreLateUpdate_ConstraintManagerUpdate},
    {"PostLateUpdate/PlayerSendFrameStarted", &CoreScriptingClasses::PostLateUpdate_PlayerSendFrameStarted},
    {"PostLateUpdate/DirectorLateUpdate", &CoreScriptingClasses::PostLateUpdate_DirectorLateUpdate},
    {"PostLateUpdate/ScriptRunDelayedDynamicFrameRate",
     &CoreScriptingClasses::PostLateUpdate_ScriptRunDelayedDynamicFrameRate},
    {"PostLateUpdate/PhysicsSkinnedClothBeginUpdate",
     &CoreScriptingClasses::PostLateUpdate_PhysicsSkinnedClothBeginUpdate},
    {"PostLateUpdate/UpdateRectTransform", &CoreScriptingClasses::PostLateUpdate_UpdateRectTransform},
    {"PostLateUpdate/UpdateCanvasRectTransform", &CoreScriptingClasses::PostLateUpdate_UpdateCanvasRectTransform},
    {"PostLateUpdate/PlayerUpdateCanvases", &CoreScriptingClasses::PostLateUpdate_PlayerUpdateCanvases},
    {"PostLateUpdate/UpdateAudio", &CoreScriptingClasses::PostLateUpdate_UpdateAudio},
    {"PostLateUpdate/ParticlesLegacyUpdateAllParticleSystems",
     &CoreScriptingClasses::PostLateUpdate_ParticlesLegacyUpdateAllParticleSystems},
    {"PostLateUpdate/ParticleSystemEndUpdateAll", &CoreScriptingClasses::PostLateUpdate_ParticleSystemEndUpdateAll},
    {"PostLateUpdate/UpdateCustomRenderTextures", &CoreScriptingClasses::PostLateUpdate_UpdateCustomRenderTextures},
    {"PostLateUpdate/UpdateAllRenderers", &CoreScriptingClasses::PostLateUpdate_UpdateAllRenderers},
    {"PostLateUpdate/EnlightenRuntimeUpdate", &CoreScriptingClasses::PostLateUpdate_EnlightenRuntimeUpdate},
    {"PostLateUpdate/UpdateAllSkinnedMeshes", &CoreScriptingClasses::PostLateUpdate_UpdateAllSkinnedMeshes},
    {"PostLateUpdate/ProcessWebSendMessages", &CoreScriptingClasses::PostLateUpdate_ProcessWebSendMessages},
    {"PostLateUpdate/SortingGroupsUpdate", &CoreScriptingClasses::PostLateUpdate_SortingGroupsUpdate},
    {"PostLateUpdate/UpdateVideoTextures", &CoreScriptingClasses::PostLateUpdate_UpdateVideoTextures},
    {"PostLateUpdate/UpdateVideo", &CoreScriptingClasses::PostLateUpdate_UpdateVideo},
    {"PostLateUpdate/DirectorRenderImage", &CoreScriptingClasses::PostLateUpdate_DirectorRenderImage},
    {"PostLateUpdate/PlayerEmitCanvasGeometry", &CoreScriptingClasses::PostLateUpdate_PlayerEmitCanvasGeometry},
    {"PostLateUpdate/PhysicsSkinnedClothFinishUpdate",
     &CoreScriptingClasses::PostLateUpdate_PhysicsSkinnedClothFinishUpdate},
    {"PostLateUpdate/FinishFrameRendering", &CoreScriptingClasses::PostLateUpdate_FinishFrameRendering},
    {"PostLateUpdate/BatchModeUpdate", &CoreScriptingClasses::PostLateUpdate_BatchModeUpdate},
    {"PostLateUpdate/PlayerSendFrameComplete", &CoreScriptingClasses::PostLateUpdate_PlayerSendFrameComplete},
    {"PostLateUpdate/UpdateCaptureScreenshot", &CoreScriptingClasses::PostLateUpdate_UpdateCaptureScreenshot},
    {"PostLateUpdate/PresentAfterDraw", &CoreScriptingClasses::PostLateUpdate_PresentAfterDraw},
    {"PostLateUpdate/ClearImmediateRenderers", &CoreScriptingClasses::PostLateUpdate_ClearImmediateRenderers},
    {"PostLateUpdate/PlayerSendFramePostPresent", &CoreScriptingClasses::PostLateUpdate_PlayerSendFramePostPresent},
    {"PostLateUpdate/UpdateResolution", &CoreScriptingClasses::PostLateUpdate_UpdateResolution},
    {"PostLateUpdate/InputEndFrame", &CoreScriptingClasses::PostLateUpdate_InputEndFrame},
    {"PostLateUpdate/TriggerEndOfFrameCallbacks", &CoreScriptingClasses::PostLateUpdate_TriggerEndOfFrameCallbacks},
    {"PostLateUpdate/GUIClearEvents", &CoreScriptingClasses::PostLateUpdate_GUIClearEvents},
    {"PostLateUpdate/ShaderHandleErrors", &CoreScriptingClasses::PostLateUpdate_ShaderHandleErrors},
    {"PostLateUpdate/ResetInputAxis", &CoreScriptingClasses::PostLateUpdate_ResetInputAxis},
    {"PostLateUpdate/ThreadedLoadingDebug", &CoreScriptingClasses::PostLateUpdate_ThreadedLoadingDebug},
    {"PostLateUpdate/ProfilerSynchronizeStats", &CoreScriptingClasses::PostLateUpdate_ProfilerSynchronizeStats},
    {"PostLateUpdate/MemoryFrameMaintenance", &CoreScriptingClasses::PostLateUpdate_MemoryFrameMaintenance},
    {"PostLateUpdate/ExecuteGameCenterCallbacks", &CoreScriptingClasses::PostLateUpdate_ExecuteGameCenterCallbacks},
    {"PostLateUpdate/ProfilerEndFrame", &CoreScriptingClasses::PostLateUpdate_ProfilerEndFrame},
};

constexpr ScriptingClassPtr CoreScriptingClasses::*kPhaseTypes[kPlayerLoopPhaseCount] = {
    &CoreScriptingClasses::Initialization, &CoreScriptingClasses::EarlyUpdate, &CoreScriptingClasses::FixedUpdate,
    &CoreScriptingClasses::PreUpdate,      &CoreScriptingClasses::Update,      &CoreScriptingClasses::PreLateUpdate,
    &CoreScriptingClasses::PostLateUpdate,
};
} // namespace

PlayerLoopCallbacks& GetPlayerLoopCallbacks() { return g_PlayerLoopCallbacks; }

const char* GetPlayerLoopSystemName(uint32_t systemIndex) { return kSystems[systemIndex].name; }

void InitPlayerLoopSystemTypes(PlayerLoopCallbacks& callbacks)
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    for (uint32_t i = 0; i < kPlayerLoopSystemCount; ++i)
        callbacks.systemTypes[i] = core != nullptr ? core->*kSystems[i].type : nullptr;
}

ScriptingClassPtr GetPlayerLoopPhaseType(uint32_t phaseIndex)
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    return core != nullptr ? core->*kPhaseTypes[phaseIndex] : nullptr;
}
