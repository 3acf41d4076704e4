#pragma once
// The output through which an Animator evaluates an animation graph. It accepts animation
// playables only, keeps its target Animator told of its source, and asks the director for the
// Animator's two half-frame updates in the phases that the target's update mode and the world's
// play state select. Main thread.
#include "Runtime/Director/Core/PlayableOutput.h"

#include <cstdint>

class Animator;
class AnimationPlayableOutput;

enum AnimatorUpdateMode : int32_t
{
    kAnimatorUpdateNormal = 0,
    kAnimatorUpdateAnimatePhysics = 1,
    kAnimatorUpdateUnscaledTime = 2,
};

struct AnimationOutputPhases
{
    int32_t firstHalf;
    int32_t secondHalf;
};

// The director phases of the two half-frame updates.
AnimationOutputPhases GetAnimationOutputPhases(int32_t updateMode, bool worldPlaying);

// The Animator's half-frame updates, registered by the module that owns Animators; until then
// outputs ask for no callbacks.
void SetAnimationOutputUpdateCallbacks(PlayableOutputUpdateCallback firstHalf, PlayableOutputUpdateCallback secondHalf);

// What an output asks of its target, set by the Animator's class: take the output (it has a
// source), let it go, evaluate the source at the port now, and the target's update mode.
struct AnimationOutputTargetCalls
{
    void (*addOutput)(Animator& target, AnimationPlayableOutput& output);
    void (*removeOutput)(Animator& target, AnimationPlayableOutput& output);
    void (*outputTopologyChanged)(Animator& target, Playable* source, int32_t port);
    int32_t (*updateMode)(const Animator& target);
};
void SetAnimationOutputTargetCalls(const AnimationOutputTargetCalls* calls);

class AnimationPlayableOutput : public PlayableOutput
{
  public:
    using PlayableOutput::PlayableOutput;

    ScriptingClassPtr GetScriptClass() const override;
    int32_t GetAcceptedKind() const override;
    void RegisterUpdateCallbacks(dynamic_array<PlayableOutputCallbackRequest>& requests) override;
    // The changes of the source and its port, and of the target, detach the output from its
    // target first and attach it again once it has a source and a target.
    bool SetSourcePlayable(Playable* playable) override;
    void SetSourceOutputPort(int32_t port) override;
    void SetTarget(Animator* animator);
    Animator* GetTarget() const { return target; }
    // The target going away: detached and forgotten.
    void OnTargetDestroyed(void* object) override;
    // The target evaluates the source at the source port.
    void Evaluate() override;
    void OnDestroy() override;

  private:
    void DetachFromTarget();
    void AttachToTarget();

    Animator* target = nullptr;
};
