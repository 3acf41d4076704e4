#include "Runtime/Animation/Director/AnimationClipPlayable.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

using namespace vintral;

void AnimationClipPlayable::SetTime(double value)
{
    previousTime = time;
    Playable::SetTime(value);
}

ScriptingClassPtr AnimationClipPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses()->AnimationClipPlayable;
}

void AnimationClipPlayable::EvaluateMotionPass(const AnimationEvalConstants& c, const AnimationEvalInput& input,
                                               PlayableEvalOutput& buffer)
{
    motionPassDone = 1;
    buffer.m_MotionFlag = buffer.m_MotionFlag || hasRootCurves != 0;
    if (clipConstant != nullptr)
        return;
    ResetPlayableMotion(buffer);
    if (!c.hasRootTransformValues && !input.valuesRequested)
        return;
    ClearFlags(*buffer.m_Flags);
    SetTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *buffer.m_Flags,
                      writeDefaults ? 0 : 1);
    if (writeDefaults || input.currentValues == nullptr)
        return;
    CopyTransformValues(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *input.currentValues,
                        *buffer.m_Values);
    if (input.valuesRequested && input.evalMask != nullptr)
    {
        CopyFloatFlags(*input.evalMask, *buffer.m_Flags);
        CopyMaskedFloats(*input.currentValues, *buffer.m_Values, *input.evalMask);
    }
}

void AnimationClipPlayable::EvaluatePosePass(const AnimationEvalConstants& c, const AnimationEvalInput& input,
                                             AnimationPoseBufferRef& bufferRef)
{
    if (!motionPassDone)
        EvaluateMotionPass(c, input, *bufferRef.buffer);
    PlayableEvalOutput& buffer = *bufferRef.buffer;
    if (clipConstant == nullptr)
    {
        if (writeDefaults)
        {
            ClearFlags(*buffer.m_Flags);
        }
        else
        {
            SetAllFlags(*buffer.m_Flags, 1);
            ClearTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *buffer.m_Flags);
            if (input.evalMask != nullptr)
                CopyFloatFlags(*input.evalMask, *buffer.m_Flags);
            if (input.currentValues != nullptr)
                CopyMaskedValues(*input.currentValues, *buffer.m_Values, *buffer.m_Flags);
        }
    }
    if (c.humanRequested)
        EvaluateHumanoidStep(c, bufferRef);
    motionPassDone = 0;
}

void AnimationClipPlayable::EvaluateHumanoidStep(const AnimationEvalConstants&, AnimationPoseBufferRef& bufferRef)
{
    bufferRef.footIKApplied |= applyFootIK;
    bufferRef.playableIKApplied |= applyPlayableIK;
    PlayableEvalOutput& buffer = *bufferRef.buffer;
    buffer.m_HumanPosesFlag = buffer.m_HumanPosesFlag || hasHumanCurves != 0;
    if (clipConstant == nullptr)
    {
        ResetPlayableMotion(buffer);
        ResetPlayableHumanPoses(buffer);
    }
}

void AnimationClipPlayable::CollectClips(dynamic_array<Object*>& list)
{
    if (clip != nullptr)
        list.push_back(clip);
    AnimationPlayable::CollectClips(list);
}

void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationPlayable*>& list)
{
    list.push_back(this);
    AnimationPlayable::CollectClipPlayables(list);
}

void AnimationClipPlayable::Bind(const AnimationEvalConstants& constants)
{
    motionPassDone = 0;
    AnimationPlayable::Bind(constants);
}

Object* AnimationClipPlayable::GetAnimatedObject() const { return clip; }

void AnimationClipPlayable::SetPreviousWeight(float weight) { previousWeight = weight; }

void AnimationClipPlayable::SetClip(AnimationClip* value)
{
    if (value == clip)
        return;
    clip = value;
    MarkBindingsDirty(*this);
}
