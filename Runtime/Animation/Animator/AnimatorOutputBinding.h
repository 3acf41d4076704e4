#pragma once
// A playable output that drives an Animator, as the Animator records it, and the searches the
// evaluation makes over such records. Main thread.
#include "Runtime/Director/Core/HPlayable.h"

#include <cstddef>
#include <cstdint>

class AnimationPlayable;
class PlayableOutput;

struct AnimatorOutputBinding
{
    HPlayableOutput output = kNullPlayableOutputHandle;
    HPlayable sourcePlayable = kNullPlayableHandle;
    // The output's source port; a negative port is stored as 0.
    int32_t sourcePort = 0;
};

AnimatorOutputBinding MakeAnimatorOutputBinding(PlayableOutput& output);

// The source itself when it is an animation playable, else the animation playable reached
// through its inputs from the source port; null when there is none.
AnimationPlayable* FindAnimationInputOfOutput(const AnimatorOutputBinding& binding);

// Over the outputs of weight above 0 that reach an animation playable: whether any of those
// playables requests values, and whether all do (true when there is none).
void CollectOutputRequests(const AnimatorOutputBinding* bindings, size_t count, bool& outAny, bool& outAll);
