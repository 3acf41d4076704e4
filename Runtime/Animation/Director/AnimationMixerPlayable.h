#pragma once
// Blends its inputs by their input weights: each contributing input is evaluated into a scratch
// buffer and added with its weight, and values whose total weight stays below 1 are completed
// from the default values. Weights are never divided by their total. A single input at weight 1
// evaluates straight into the caller's buffer.
#include "Runtime/Animation/Director/AnimationPlayable.h"

// A playable and the weight its passes are blended with.
struct WeightedAnimationPlayable
{
    AnimationPlayable* playable;
    float weight;
};

class AnimationMixerPlayable : public AnimationPlayable
{
  public:
    ScriptingClassPtr GetScriptClass() const override;
    void EvaluateMotionPass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                            vintral::AnimationPoseBuffer& buffer) override;
    void EvaluatePosePass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                          AnimationPoseBufferRef& bufferRef) override;

  private:
    // The inputs of positive weight that have started.
    dynamic_array<WeightedAnimationPlayable> ContributingInputs();
};
