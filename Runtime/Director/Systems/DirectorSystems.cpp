#include "Runtime/Director/Systems/DirectorSystems.h"

#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
bool PhaseMayRun(int32_t phase)
{
    if (phase == 6)
        return IsRenderingEnabledThisFrame() && IsGfxDevice() && GetGfxDevice().IsValidState();
    return IsWorldPlayingThisFrame();
}

template <int32_t Phase> void PhaseSystem()
{
    DirectorManager& director = GetDirectorManager();
    if (PhaseMayRun(Phase))
    {
        director.ProcessCommands();
        director.EvaluatePhase(Phase);
        director.RunPhaseCallbacks(Phase);
    }
    if (Phase == 5)
        director.LateUpdate();
}

void SampleTime()
{
    const TimeManager& time = GetTimeManager();
    GetDirectorManager().SampleFrameTime(time.GetTimeScale(), time.GetDeltaTime(),
                                         time.GetActiveTime().unscaledDeltaTime, GetIAudio());
}

void FixedSampleTime()
{
    const TimeManager& time = GetTimeManager();
    GetDirectorManager().SampleFixedTime(time.GetTimeScale(), time.GetFixedDeltaTime(),
                                         time.GetActiveTime().unscaledDeltaTime);
}

void DeferredEvaluate() { GetDirectorManager().DeferredEvaluate(); }

// Managed classes go away with the domain; the cache must not outlive them.
void BeforeDomainUnload() { GetDirectorManager().ClearScriptCallbackCache(); }

void BeforeCleanup()
{
    GetDirectorManager().ProcessCommands();
    GetDirectorManager().ClearScriptCallbackCache();
}

struct Slot
{
    PlayerLoopSystemIndex system;
    PlayerLoopUpdateFunction function;
};
const Slot kSlots[] = {
    {kEarlyUpdateDirectorSampleTime, &SampleTime},
    {kFixedUpdateDirectorFixedSampleTime, &FixedSampleTime},
    {kFixedUpdateDirectorFixedUpdate, &PhaseSystem<0>},
    {kFixedUpdateDirectorFixedUpdatePostPhysics, &PhaseSystem<1>},
    {kUpdateDirectorUpdate, &PhaseSystem<2>},
    {kPreLateUpdateDirectorUpdateAnimationBegin, &PhaseSystem<3>},
    {kPreLateUpdateDirectorUpdateAnimationEnd, &PhaseSystem<4>},
    {kPreLateUpdateDirectorDeferredEvaluate, &DeferredEvaluate},
    {kPostLateUpdateDirectorLateUpdate, &PhaseSystem<5>},
    {kPostLateUpdateDirectorRenderImage, &PhaseSystem<6>},
};

const RegisterRuntimeInitializeAndCleanup s_DirectorSystems([](void*) { InitializeDirectorSystems(); },
                                                            [](void*) { CleanupDirectorSystems(); });
} // namespace

void InitializeDirectorSystems()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (const Slot& slot : kSlots)
        callbacks.updateFunctions[slot.system] = slot.function;
    GlobalCallbacks& global = GlobalCallbacks::Get();
    if (!global.beforePlayerCleanup.IsRegistered(&BeforeCleanup))
        global.beforePlayerCleanup.Register(&BeforeCleanup);
    if (!global.beforeDomainUnload.IsRegistered(&BeforeDomainUnload))
        global.beforeDomainUnload.Register(&BeforeDomainUnload);
}

void CleanupDirectorSystems()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (const Slot& slot : kSlots)
        callbacks.updateFunctions[slot.system] = nullptr;
    GlobalCallbacks::Get().beforePlayerCleanup.Unregister(&BeforeCleanup);
    GlobalCallbacks::Get().beforeDomainUnload.Unregister(&BeforeDomainUnload);
    GetDirectorManager().ProcessCommands();
}
