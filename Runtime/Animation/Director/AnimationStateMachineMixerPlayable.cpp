/*
 * Reorders the three inputs of a layer's mixer so that input 0 is always the side a transition
 * starts from. Normally the order is current, next, pose; an interruption makes it pose, next, old
 * current, and completing the transition returns the pose playable to input 2. Each operation
 * reads its playables first, then rewires, then sets weights, and `interruptSource` must change
 * along with the wiring.
 */
#include "Runtime/Animation/Director/AnimationStateMachineMixerPlayable.h"

#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationPosePlayable.h"

namespace
{
constexpr int32_t kPoseInput = 2;

// Every input of a state's mixer but the last (its own pose playable) stops contributing.
void ClearStateMixer(AnimationPlayable* mixer)
{
    if (mixer == nullptr)
        return;
    // With 4 inputs, 0 to 2 are cleared and 3, the pose playable, is kept; an empty mixer runs no
    // iteration.
    for (int32_t i = 0; i + 1 < mixer->GetInputCount(); ++i)
    {
        mixer->SetInputWeight(i, 0.0f);
        if (AnimationClipPlayable* clip = dynamic_cast<AnimationClipPlayable*>(mixer->GetInput(i).source))
            clip->SetClip(nullptr);
    }
}
} // namespace

AnimationStateMachineMixerPlayable::AnimationStateMachineMixerPlayable() { interruptSource = kPoseInput; }

AnimationPlayable* AnimationStateMachineMixerPlayable::InputAt(int32_t index) const
{
    if (index < 0 || index >= GetInputCount())
        return nullptr;
    return dynamic_cast<AnimationPlayable*>(GetInput(index).source);
}

void AnimationStateMachineMixerPlayable::Rewire(AnimationPlayable* first, AnimationPlayable* second,
                                                AnimationPlayable* third)
{
    AnimationPlayable* order[] = {first, second, third};
    bool moved[3] = {};
    for (int32_t i = 0; i < 3 && i < GetInputCount(); ++i)
    {
        // Recorded before disconnecting, because the second loop can no longer tell which inputs
        // changed.
        moved[i] = GetInput(i).source != order[i];
        if (moved[i] && GetInput(i).source != nullptr)
            DisconnectInternal(*this, i);
    }
    // Connecting waits until the moved inputs are free, since a playable may still sit at its old
    // input. Going from (A, B, P) to (B, A, P) reconnects inputs 0 and 1 and leaves P alone.
    for (int32_t i = 0; i < 3 && i < GetInputCount(); ++i)
        if (moved[i] && order[i] != nullptr)
            ConnectInternal(*order[i], *this, -1, i);
}

void AnimationStateMachineMixerPlayable::CompleteTransition()
{
    AnimationPlayable* input0 = InputAt(0);
    AnimationPlayable* input1 = InputAt(1);
    AnimationPlayable* input2 = InputAt(2);
    if (interruptSource != 0)
    {
        Rewire(input1, input0, input2);
        ClearStateMixer(input0);
    }
    else
    {
        // The order here is pose, next, old current, so this rotation gives next, old current,
        // pose.
        Rewire(input1, input2, input0);
        if (AnimationPosePlayable* pose = dynamic_cast<AnimationPosePlayable*>(input0))
            pose->carriedFootIK = 0;
        interruptSource = kPoseInput;
    }
    // Reconnected inputs come back at weight 1; zeroing these two leaves the new state at input 0
    // playing alone.
    SetInputWeight(1, 0.0f);
    SetInputWeight(2, 0.0f);
}

void AnimationStateMachineMixerPlayable::BeginInterruption(uint8_t carriedFootIK, uint8_t flag)
{
    AnimationPlayable* pose = InputAt(interruptSource);
    // A second interruption finds the pose playable at input 0 already.
    if (interruptSource != 0)
        Rewire(pose, InputAt(1), InputAt(0));
    if (AnimationPosePlayable* posePlayable = dynamic_cast<AnimationPosePlayable*>(pose))
        posePlayable->carriedFootIK = carriedFootIK;
    interruptFlag = flag;
    SetInputWeight(2, 0.0f);
    // Set last, because the lookup of the pose and the choice to rewire above depend on the old
    // value.
    interruptSource = 0;
}

void AnimationStateMachineMixerPlayable::SyncInterruption(bool interrupted, uint8_t carriedFootIK)
{
    // Wiring that already agrees is left untouched, so repeated calls do nothing.
    if (!interrupted && interruptSource == 0)
        CompleteTransition();
    else if (interrupted && interruptSource != 0)
        BeginInterruption(carriedFootIK, 0);
}

// Swaps 0 and 1; an index of 2 becomes 3, which is outside the three inputs and gives null.
AnimationPlayable* AnimationStateMachineMixerPlayable::GetOtherMixer(int32_t index) const { return InputAt(index ^ 1); }

AnimationPlayable* AnimationStateMachineMixerPlayable::GetActiveInput() const { return InputAt(interruptSource); }
