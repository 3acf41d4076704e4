/*
 * Records a playable output as handles and later finds the animation playable behind them,
 * resolving the handles on each search and passing over whatever resolves to null.
 */
#include "Runtime/Animation/Animator/AnimatorOutputBinding.h"

#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Director/Core/PlayableOutput.h"

#include <algorithm>

AnimatorOutputBinding MakeAnimatorOutputBinding(PlayableOutput& output)
{
    // A sourceOutputPort of -1 becomes 0, so the later search starts from a usable port.
    return {output.GetHandle(), output.sourcePlayable, std::max(output.sourceOutputPort, 0)};
}

AnimationPlayable* FindAnimationInputOfOutput(const AnimatorOutputBinding& binding)
{
    Playable* source = binding.sourcePlayable.Resolve();
    if (source == nullptr)
        return nullptr;
    if (source->kind == kAnimationPlayableKind)
        return dynamic_cast<AnimationPlayable*>(source);
    return FindAnimationInput(source, binding.sourcePort);
}

void CollectOutputRequests(const AnimatorOutputBinding* bindings, size_t count, bool& outAny, bool& outAll)
{
    // Start values of an OR and an AND: one requesting and one quiet output end as any true and
    // all false, while skipped outputs change neither.
    outAny = false;
    outAll = true;
    for (size_t i = 0; i < count; ++i)
    {
        const PlayableOutput* output = bindings[i].output.Resolve();
        if (output == nullptr || output->weight <= 0.0f)
            continue;
        const AnimationPlayable* playable = FindAnimationInputOfOutput(bindings[i]);
        if (playable == nullptr)
            continue;
        const bool requests = playable->InputsRequest();
        outAny = outAny || requests;
        outAll = outAll && requests;
    }
}
