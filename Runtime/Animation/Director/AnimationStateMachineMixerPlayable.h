#pragma once
// The mixer of one controller layer. Its inputs are always three: the mixer of the current
// state, the mixer of the next state and a pose playable. The rewiring operations swap them as
// transitions finish and are interrupted; `interruptSource` names the input where the pose
// playable stands (2, or 0 while an interruption plays the frozen pose).
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"

class AnimationPosePlayable;

class AnimationStateMachineMixerPlayable : public AnimationMixerPlayable
{
  public:
    AnimationStateMachineMixerPlayable();

    // A transition finished: the next state's mixer becomes input 0 and the other is cleared.
    void CompleteTransition();
    // A running transition was interrupted: the pose playable takes input 0.
    void BeginInterruption(uint8_t carriedFootIK, uint8_t flag);
    // Brings the wiring to a restored state's interruption.
    void SyncInterruption(bool interrupted, uint8_t carriedFootIK);
    AnimationPlayable* GetOtherMixer(int32_t index) const;
    AnimationPlayable* GetActiveInput() const;

    uint8_t interruptFlag = 0;

  private:
    AnimationPlayable* InputAt(int32_t index) const;
    // Reconnects the inputs whose playable changes; a disconnected input's weight becomes 1.
    void Rewire(AnimationPlayable* first, AnimationPlayable* second, AnimationPlayable* third);
};
