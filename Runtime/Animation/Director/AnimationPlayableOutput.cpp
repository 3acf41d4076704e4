#include "Runtime/Animation/Director/AnimationPlayableOutput.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/BaseClasses/Object.h"

namespace
{
PlayableOutputUpdateCallback g_FirstHalfCallback = nullptr;
PlayableOutputUpdateCallback g_SecondHalfCallback = nullptr;

constexpr int32_t kPhaseFixedUpdate = 0;
constexpr int32_t kPhaseFixedUpdatePostPhysics = 1;
constexpr int32_t kPhaseUpdate = 2;
constexpr int32_t kPhaseAnimationBegin = 3;
constexpr int32_t kPhaseAnimationEnd = 4;
constexpr int32_t kPhaseLateUpdate = 5;
} // namespace

AnimationOutputPhases GetAnimationOutputPhases(int32_t updateMode, bool worldPlaying)
{
    if (!worldPlaying)
        return {kPhaseUpdate, kPhaseLateUpdate};
    if (updateMode == kAnimatorUpdateAnimatePhysics)
        return {kPhaseFixedUpdate, kPhaseFixedUpdatePostPhysics};
    return {kPhaseAnimationBegin, kPhaseAnimationEnd};
}

void SetAnimationOutputUpdateCallbacks(PlayableOutputUpdateCallback firstHalf, PlayableOutputUpdateCallback secondHalf)
{
    g_FirstHalfCallback = firstHalf;
    g_SecondHalfCallback = secondHalf;
}

ScriptingClassPtr AnimationPlayableOutput::GetScriptClass() const
{
    return GetAnimationScriptingClasses()->AnimationPlayableOutput;
}

int32_t AnimationPlayableOutput::GetAcceptedKind() const { return kAnimationPlayableKind; }

void AnimationPlayableOutput::RegisterUpdateCallbacks(dynamic_array<PlayableOutputCallbackRequest>& requests)
{
    if (g_FirstHalfCallback == nullptr || g_SecondHalfCallback == nullptr)
        return;
    // Without a target the output follows a normally updated Animator.
    const AnimationOutputPhases phases = GetAnimationOutputPhases(targetUpdateMode, IsWorldPlaying());
    requests.push_back({g_FirstHalfCallback, phases.firstHalf});
    requests.push_back({g_SecondHalfCallback, phases.secondHalf});
}

// Evaluation is the target's; an output has no target until an Animator takes it.
void AnimationPlayableOutput::Evaluate() {}
