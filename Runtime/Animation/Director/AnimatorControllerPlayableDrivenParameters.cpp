// Binding the controller playable: the layers' masks go to the layer mixer, and the controller
// parameters that clip curves drive are found, evaluated with the motion pass and copied back
// into the state machine memory, and left out of the pose pass.
#include "Runtime/Animation/Assets/AnimationSetBindingOrder.h"
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Animation/Vintral/AvatarEvalRecords.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

// Links controller parameters to the clip curves that animate them. Bind matches each parameter's
// id against the Animator bindings and keeps the result in m_ParameterValueIndex, which stays
// empty if no parameter is driven; the passes and parameter writes test that list. The motion pass
// loads the driven floats from the state machine memory, evaluates, and stores the results back,
// so the state machines see animated values. The pose pass masks the same entries out. Unbind
// drops the list and the value array again, and both do their own work before calling the base
// class.
void AnimatorControllerPlayable::Bind(const AnimationEvalConstants& constants)
{
    // The layer mixer binds after this playable, with the layers' masks.
    if (bound == 0 && m_Controller != nullptr && IsValid() && m_LayerMixer != nullptr)
        for (uint32_t i = 0; i < m_ControllerConstant->m_LayerCount; ++i)
        {
            const vintral::LayerConstant& layer = *m_ControllerConstant->m_LayerArray[i];
            m_LayerMixer->SetLayerMask(int32_t(i), layer.m_BodyMask, layer.m_SkeletonMask.Get());
        }
    if (bound == 0 && m_Controller != nullptr && IsValid() && constants.valueConstant != nullptr &&
        constants.defaultValues != nullptr)
    {
        const vintral::ValueArrayConstant& parameters = *m_ControllerConstant->m_Values;
        // One entry per parameter, where -1 means that no curve drives it. If the second of three
        // parameters matches binding 7, the list becomes -1, 7, -1.
        m_ParameterValueIndex.resize_initialized(parameters.m_Count, -1);
        bool driven = false;
        for (uint32_t k = 0; k < constants.genericBindingCount; ++k)
        {
            const GenericBinding& binding = constants.genericBindings[k];
            if (binding.typeID != kAnimatorClassID)
                continue;
            for (uint32_t p = 0; p < parameters.m_Count; ++p)
                if (parameters.m_ValueArray[p].m_ID == binding.attribute)
                {
                    // The binding's position is kept because it later serves as the index into the
                    // float values and the mask. If two bindings carry the same id, the later one
                    // wins.
                    m_ParameterValueIndex[p] = int32_t(k);
                    driven = true;
                }
        }
        // An emptied list is the sign for "nothing driven": the passes then skip their extra work,
        // and no parameter write is refused for a curve.
        if (!driven)
            m_ParameterValueIndex.clear();
        else
        {
            m_ParameterValues = vintral::NewValueArray(*constants.valueConstant, allocator);
            if (m_ParameterValues != nullptr)
            {
                // The defaults go in first and the controller's current values over the driven
                // floats. The other order would overwrite the current values.
                vintral::CopyValues(*constants.defaultValues, *m_ParameterValues);
                CopyDrivenParameters(*m_ParameterValues, true);
            }
        }
    }
    AnimationPlayable::Bind(constants);
}

void AnimatorControllerPlayable::Unbind()
{
    // Tested before the base call, as in Bind, so the decision rests on the state this playable
    // was in when the call came.
    if (bound != 0)
    {
        m_ParameterValueIndex.clear();
        vintral::FreeValueArray(m_ParameterValues, allocator);
        m_ParameterValues = nullptr;
    }
    AnimationPlayable::Unbind();
}

// Copies from the memory into the values if toBuffer is set, and back otherwise. Two indices are
// in play: with entry 4 for a parameter whose m_Index is 0, float 4 of the values pairs with float
// 0 of the memory.
void AnimatorControllerPlayable::CopyDrivenParameters(vintral::ValueArray& values, bool toBuffer)
{
    if (!IsValid())
        return;
    const vintral::ValueArrayConstant& parameters = *m_ControllerConstant->m_Values;
    vintral::ValueArray& memory = *m_ControllerMemory->m_Values;
    for (size_t p = 0; p < m_ParameterValueIndex.size(); ++p)
    {
        const int32_t entry = m_ParameterValueIndex[p];
        const vintral::ValueConstant& parameter = parameters.m_ValueArray[uint32_t(p)];
        // Only float parameters take a float value.
        if (entry < 0 || uint32_t(entry) >= values.m_FloatCount || parameter.m_Type != vintral::kFloatType ||
            parameter.m_Index >= memory.m_FloatCount)
            continue;
        float& animated = values.m_FloatValues[uint32_t(entry)];
        float& stored = memory.m_FloatValues[parameter.m_Index];
        if (toBuffer)
            animated = stored;
        else
            stored = animated;
    }
}

// The motion pass sets the entries to 1 and the pose pass to 0. The mask is changed in place, so
// the caller sees the change after the pass too.
void AnimatorControllerPlayable::MarkDrivenParameters(const AnimationEvalInput& input, uint8_t flag) const
{
    // The caller's mask of this pass.
    auto* mask = const_cast<vintral::ValueFlagArray*>(input.evalMask);
    if (mask == nullptr)
        return;
    for (const int32_t entry : m_ParameterValueIndex)
        if (entry >= 0 && uint32_t(entry) < mask->m_FloatCount)
            mask->m_FloatValues[uint32_t(entry)] = flag;
}

void AnimatorControllerPlayable::EvaluateMotionPass(const AnimationEvalConstants& constants,
                                                    const AnimationEvalInput& input,
                                                    vintral::AnimationPoseBuffer& buffer)
{
    // The request flag and the default values are changed on a copy, so they do not reach the
    // caller's input. The mask behind evalMask is still the shared one.
    AnimationEvalInput own = input;
    if (!m_ParameterValueIndex.empty())
    {
        MarkDrivenParameters(input, 1);
        own.valuesRequested = 1;
        // Preloading the buffer means that an entry the evaluation does not touch is copied back
        // below with the value it already had.
        if (buffer.values != nullptr)
            CopyDrivenParameters(*buffer.values, true);
        own.defaultValuesOverride = m_ParameterValues;
    }
    AnimationPlayable::EvaluateMotionPass(constants, own, buffer);
    // A current state without motion leaves no clip time to take a root motion delta at.
    if (input.motionSettings != nullptr && CurrentStateHasNoMotion())
        input.motionSettings->m_MotionMode = -1;
    if (!m_ParameterValueIndex.empty() && buffer.values != nullptr)
        CopyDrivenParameters(*buffer.values, false);
}

// Looks at the first state machine only. An index outside its state table answers false, so the
// motion mode is left as it was.
bool AnimatorControllerPlayable::CurrentStateHasNoMotion() const
{
    if (!IsValid() || m_ControllerConstant->m_StateMachineCount == 0)
        return false;
    const vintral::StateMachineConstant& machine = *m_ControllerConstant->m_StateMachineArray[0];
    const uint32_t current = m_ControllerMemory->m_StateMachineMemory[0]->m_CurrentStateIndex;
    if (current >= machine.m_StateConstantCount)
        return false;
    const vintral::StateConstant& state = *machine.m_StateConstantArray[current];
    // No blend tree index and an index that leads to no tree both count as having no motion.
    return state.m_BlendTreeConstantIndexCount == 0 || vintral::GetStateBlendTree(state, 0) == nullptr;
}

// Unlike the motion pass, nothing is copied back here: the parameters keep what the motion pass
// stored.
void AnimatorControllerPlayable::EvaluatePosePass(const AnimationEvalConstants& constants,
                                                  const AnimationEvalInput& input, AnimationPoseBufferRef& bufferRef)
{
    AnimationEvalInput own = input;
    if (!m_ParameterValueIndex.empty())
    {
        MarkDrivenParameters(input, 0);
        own.valuesRequested = 1;
        own.defaultValuesOverride = m_ParameterValues;
    }
    AnimationPlayable::EvaluatePosePass(constants, own, bufferRef);
}
