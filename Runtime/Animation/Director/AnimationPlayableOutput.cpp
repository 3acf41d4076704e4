/*
 * Ties an animation graph's output to its Animator through a table of function pointers and two
 * callbacks held in file-level globals, so the Animator's definition is not needed here. A change
 * of source, port or target runs as detach, change, attach: the target drops the output in its old
 * state and takes it back in the new one. Callback requests read the target's update mode at the
 * moment they are made.
 */
#include "Runtime/Animation/Director/AnimationPlayableOutput.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Director/Core/PlayableGraph.h"

namespace
{
PlayableOutputUpdateCallback g_FirstHalfCallback = nullptr;
PlayableOutputUpdateCallback g_SecondHalfCallback = nullptr;
// Held by pointer, not copied: the table has to outlive its registration. While it is null, calls
// to the target are skipped.
const AnimationOutputTargetCalls* g_TargetCalls = nullptr;

constexpr int32_t kPhaseFixedUpdate = 0;
constexpr int32_t kPhaseFixedUpdatePostPhysics = 1;
constexpr int32_t kPhaseUpdate = 2;
constexpr int32_t kPhaseAnimationBegin = 3;
constexpr int32_t kPhaseAnimationEnd = 4;
constexpr int32_t kPhaseLateUpdate = 5;
} // namespace

AnimationOutputPhases GetAnimationOutputPhases(int32_t updateMode, bool worldPlaying)
{
    // Tested before the update mode, so a stopped world gives phases 2 and 5 even to a target that
    // animates physics.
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

void SetAnimationOutputTargetCalls(const AnimationOutputTargetCalls* calls) { g_TargetCalls = calls; }

ScriptingClassPtr AnimationPlayableOutput::GetScriptClass() const
{
    return GetAnimationScriptingClasses()->AnimationPlayableOutput;
}

int32_t AnimationPlayableOutput::GetAcceptedKind() const { return kAnimationPlayableKind; }

void AnimationPlayableOutput::RegisterUpdateCallbacks(dynamic_array<PlayableOutputCallbackRequest>& requests)
{
    // Both halves are needed; with one missing, neither is requested.
    if (g_FirstHalfCallback == nullptr || g_SecondHalfCallback == nullptr)
        return;
    // Without a target the output follows a normally updated Animator.
    const int32_t updateMode =
        target != nullptr && g_TargetCalls != nullptr ? g_TargetCalls->updateMode(*target) : kAnimatorUpdateNormal;
    const AnimationOutputPhases phases = GetAnimationOutputPhases(updateMode, IsWorldPlaying());
    requests.push_back({g_FirstHalfCallback, phases.firstHalf});
    requests.push_back({g_SecondHalfCallback, phases.secondHalf});
}

// Sends the removal even if the output was not attached, for example when a target was set without
// a source, so removeOutput has to accept an output it does not hold.
void AnimationPlayableOutput::DetachFromTarget()
{
    // A graph whose destruction is queued has no valid handle any more.
    const bool graphValid = graph != nullptr && (graph->handleNode == nullptr || graph->handleNode->target == graph);
    if (target != nullptr && g_TargetCalls != nullptr && graphValid)
        g_TargetCalls->removeOutput(*target, *this);
}

void AnimationPlayableOutput::AttachToTarget()
{
    if (target != nullptr && g_TargetCalls != nullptr && GetSourcePlayable() != nullptr)
        g_TargetCalls->addOutput(*target, *this);
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* playable)
{
    DetachFromTarget();
    // A refused source leaves the old one in place, and the attach below then hands the output
    // back with it.
    const bool accepted = PlayableOutput::SetSourcePlayable(playable);
    AttachToTarget();
    return accepted;
}

void AnimationPlayableOutput::SetSourceOutputPort(int32_t port)
{
    DetachFromTarget();
    PlayableOutput::SetSourceOutputPort(port);
    AttachToTarget();
}

void AnimationPlayableOutput::SetTarget(Animator* animator)
{
    DetachFromTarget();
    target = animator;
    AttachToTarget();
}

void AnimationPlayableOutput::OnTargetDestroyed(void* object)
{
    if (object == nullptr || object != target)
        return;
    // Has to come before the reset, since the detach reaches the Animator through `target`.
    DetachFromTarget();
    target = nullptr;
}

void AnimationPlayableOutput::Evaluate()
{
    if (target != nullptr && g_TargetCalls != nullptr)
        g_TargetCalls->outputTopologyChanged(*target, GetSourcePlayable(), sourceOutputPort);
}

void AnimationPlayableOutput::OnDestroy()
{
    // Also from a graph whose destruction was queued: the target must not keep the output.
    if (target != nullptr && g_TargetCalls != nullptr)
        g_TargetCalls->removeOutput(*target, *this);
    // Cleared before the base teardown, so a later detach finds no target and sends no second
    // removal.
    target = nullptr;
    PlayableOutput::OnDestroy();
}
