// The controller playable's clips: the clip states its layers gather for events, and the clip
// playables brought to a changed clip list. Main thread.
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/StateMachineUpdate.h"

void AnimatorControllerPlayable::GatherClipStates(dynamic_array<ClipState>& list, float weight)
{
    if (!IsValid() || m_LayerMixer == nullptr)
        return;
    const vintral::ControllerConstant& constant = *m_ControllerConstant;
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const vintral::LayerConstant& layer = *constant.m_LayerArray[i];
        AnimationStateMachineMixerPlayable* machineMixer =
            GetStateMachineMixer(layer.m_StateMachineIndex, layer.m_StateMachineMotionSetIndex);
        const float layerWeight = m_LayerMixer->GetLayerWeight(int32_t(i));
        if (machineMixer == nullptr || layerWeight == 0.0f)
            continue;
        const float d = layerWeight * weight;
        const vintral::StateMachineWorkspace& workspace =
            *m_ControllerWorkspace->m_Workspaces[layer.m_StateMachineIndex];
        // Input 0 holds the frozen pose while an interruption plays.
        for (int32_t j = machineMixer->interruptSource == 0 ? 1 : 0; j < 2; ++j)
        {
            AnimationPlayable* side = FindAnimationInput(machineMixer, j);
            if (side == nullptr || side->GetInputCount() <= 1)
                continue;
            const float t = d * machineMixer->GetInputWeight(j);
            const uint16_t g = workspace.m_SideFlags[j];
            // A state left in this step reports its clips once more at weight 0, as leaving.
            const bool left = (g & vintral::StateMachineWorkspace::kSideStateLeft) != 0;
            // The last input is the side's pose playable.
            for (int32_t k = 0; k + 1 < side->GetInputCount(); ++k)
            {
                auto* clip = dynamic_cast<AnimationClipPlayable*>(FindAnimationInput(side, k));
                if (clip == nullptr)
                    continue;
                const float u = side->GetInputWeight(k);
                if (u == 0.0f)
                {
                    if (t > 0.0f)
                        clip->SetPreviousWeight(t);
                }
                else if (const float v = t * u; v != 0.0f || g != 0)
                    clip->GatherClipStates(list, left ? 0.0f : v);
            }
        }
    }
}

void AnimatorControllerPlayable::RefreshClips()
{
    if (!IsValid())
        return;
    CollectControllerClips();
    const vintral::ControllerConstant& constant = *m_ControllerConstant;
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        vintral::StateMachineInput input;
        FillStateMachineInput(i, 0.0f, input);
        const vintral::StateMachineConstant& machine = *constant.m_StateMachineArray[i];
        const vintral::StateMachineOutput& output = *m_ControllerWorkspace->m_Outputs[i];
        const vintral::StateMachineRuntimeState& memory = *m_ControllerMemory->m_StateMachineMemory[i];
        if (memory.m_NextStateIndex < machine.m_StateConstantCount)
            vintral::BindStateMotions(machine, input, output, memory, vintral::kNextSide);
        // The current side of an interruption is the frozen pose, which keeps its clips.
        AnimationStateMachineMixerPlayable* first = GetStateMachineMixer(i, 0);
        if (memory.m_CurrentStateIndex < machine.m_StateConstantCount &&
            (first == nullptr || first->interruptSource != 0))
            vintral::BindStateMotions(machine, input, output, memory, vintral::kCurrentSide);
    }
}
