#pragma once
// The leaf of an animation graph: samples one clip at the playable's time. Without a bound clip
// constant its passes write what a state that has no clip leaves: nothing when it writes
// defaults, else the values as the scene holds them. The state machine sets its clip, speed,
// mirror, cycle offset, time and state fields each frame; main thread.
#include "Runtime/Animation/Director/AnimationPlayable.h"

namespace vintral
{
struct ClipBindingEntry;
struct ClipCursor;
struct ClipMuscleConstant;
struct ClipSampleBuffer;
struct ClipSampleInput;
struct MotionOutput;
struct StateMachineRuntimeState;
} // namespace vintral

class AnimationClipPlayable : public AnimationPlayable
{
  public:
    void SetTime(double value) override;
    ScriptingClassPtr GetScriptClass() const override;
    void EvaluateMotionPass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                            vintral::AnimationPoseBuffer& buffer) override;
    void EvaluatePosePass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                          AnimationPoseBufferRef& bufferRef) override;
    void CollectClips(dynamic_array<Object*>& list) override;
    void CollectClipPlayables(dynamic_array<AnimationPlayable*>& list) override;
    void GatherClipStates(dynamic_array<ClipState>& list, float weight) override;
    void Bind(const AnimationEvalConstants& constants) override;
    void Unbind() override;
    Object* GetAnimatedObject() const override;
    void SetPreviousWeight(float weight) override;

    // A changed clip marks the bindings dirty, so that the clip is bound again.
    void SetClip(AnimationClip* value);

    ~AnimationClipPlayable() override;

    // Null when unbound or without clip data; the other four are set with it.
    const vintral::ClipMuscleConstant* clipConstant = nullptr;
    const vintral::ClipBindingEntry* clipBinding = nullptr;
    vintral::ClipCursor* clipMemory = nullptr;
    vintral::ClipSampleBuffer* clipOutput = nullptr;
    // This clip's root motion from the motion pass, for the pose pass; with motion or human.
    vintral::MotionOutput* motionCache = nullptr;
    float lastNormalizedTime = 0.0f;
    uint8_t motionPassDone = 0;
    float previousWeight = 0.0f;
    float clipSpeed = 1.0f;
    uint8_t mirror = 0;
    float cycleOffset = 0.0f;
    // Values the clip does not animate are written from the defaults; when 0 they keep their
    // current values.
    uint8_t writeDefaults = 1;
    // Normalized times from a controller time parameter; -1 when not driven.
    float timeParameterPrevious = -1.0f;
    float timeParameterCurrent = -1.0f;
    // The runtime state of the state machine whose state plays this clip: its speed modifier
    // counts in the reported speed, and its transition tells where a looping state was left.
    const vintral::StateMachineRuntimeState* stateTiming = nullptr;
    int32_t stateIds[4] = {};
    // The state's normalized time, duration, speed and speed modifier.
    float stateSpeed[4] = {};
    int32_t stateLoop = 0;
    AnimationClip* clip = nullptr;
    uint8_t applyFootIK = 1;
    uint8_t relativeToStart = 0;
    uint8_t hasHumanCurves = 0;
    uint8_t hasRootCurves = 0;
    // The clip has curves for the feet goals; set while bound.
    uint8_t hasFootGoalCurves = 0;
    uint8_t applyPlayableIK = 0;

  private:
    float ClipLength() const;
    // With the motion settings' cycle flag.
    vintral::ClipSampleInput SampleInput(const AnimationEvalInput& input) const;
    // Samples at the normalized time; answers the clip time value.
    float Sample(float normalizedTime);
    // The values the clip does not animate take these.
    const vintral::ValueArray* Fallback(const AnimationEvalInput& input, const vintral::ValueArray* defaults) const;
    bool LoopBlends() const;
    // The additive reference pose taken away and the loop blend's drift removed.
    void CorrectMotionValues(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                             vintral::AnimationPoseBuffer& buffer);
    void CorrectPoseValues(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                           vintral::AnimationPoseBuffer& buffer);
    // A looping clip whose state was left stops where the state's transition ended.
    void ClampToStateExit(ClipState& state, float length, float& previous, float& current) const;
    // The clip's humanoid pose, relative to its reference pose on an additive input.
    void EvaluateHumanoidStep(const AnimationEvalInput& input, AnimationPoseBufferRef& bufferRef);
};
