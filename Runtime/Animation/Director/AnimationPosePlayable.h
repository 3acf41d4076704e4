#pragma once
// Plays back a pose captured from a buffer: after a capture is requested, the next AfterEvaluate
// stores the buffer it is given, and both passes then write the stored pose. The controller
// hands each layer's result here, so an interrupted transition can freeze its pose.
#include "Runtime/Animation/Director/AnimationPlayable.h"

class AnimationPosePlayable : public AnimationPlayable
{
  public:
    ~AnimationPosePlayable() override;

    void EvaluateMotionPass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                            vintral::AnimationPoseBuffer& buffer) override;
    void EvaluatePosePass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                          AnimationPoseBufferRef& bufferRef) override;
    void AfterEvaluate(const AnimationEvalConstants& constants, vintral::AnimationPoseBuffer& buffer) override;
    void Bind(const AnimationEvalConstants& constants) override;
    void Unbind() override;

    // Null while unbound.
    vintral::AnimationPoseBuffer* storedPose = nullptr;
    uint8_t captureRequested = 0;
    uint8_t carriedFootIK = 0;
};
