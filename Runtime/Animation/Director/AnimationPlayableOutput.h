#pragma once
// The output through which an Animator evaluates an animation graph. It accepts animation
// playables only, and asks the director for the Animator's two half-frame updates in the phases
// that the target's update mode and the world's play state select. Main thread.
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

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

class AnimationPlayableOutput : public PlayableOutput
{
  public:
    using PlayableOutput::PlayableOutput;

    ScriptingClassPtr GetScriptClass() const override;
    int32_t GetAcceptedKind() const override;
    void RegisterUpdateCallbacks(dynamic_array<PlayableOutputCallbackRequest>& requests) override;
    void Evaluate() override;

    // The Animator the output drives and its update mode, which picks the callbacks' phases.
    InstanceID target = kInstanceIDNone;
    int32_t targetUpdateMode = kAnimatorUpdateNormal;
};
