/*
 * Turns a controller's constant data into a running subgraph and advances it as frames are
 * prepared. SetController tears down the old data and Rebuild makes the new: runtime data first,
 * then mixers and clip playables, then behaviours. PrepareFrame steps the state machines, which
 * reach their mixers through the tables in m_StateMachineMixers, and ApplyLayerSettings carries
 * layer weights from the controller memory to the layer mixer. AfterEvaluate hands each layer its
 * evaluated buffer. Nearly everything here hinges on IsValid, that is on m_ControllerMemory being
 * present.
 */
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPosePlayable.h"
#include "Runtime/Animation/Director/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/Director/StateMachineUpdate.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Creates a playable and appends it as the parent's last input, which then takes the weight. The
// order of calls therefore fixes the input indices that the mixers rely on.
template <class T> T* AddInternal(PlayableGraph& graph, AnimationPlayable& parent, float weight)
{
    T* playable = VORUN_NEW(T, kMemDirector)();
    graph.AddPlayable(playable);
    ConnectInternal(*playable, parent, -1, -1);
    parent.SetInputWeight(parent.GetInputCount() - 1, weight);
    return playable;
}

// `layer` must be below m_LayerCount, which the loops calling this ensure.
const vintral::LayerConstant& LayerAt(const vintral::ControllerConstant& constant, uint32_t layer)
{
    return *constant.m_LayerArray[layer];
}
} // namespace

AnimatorControllerPlayable::AnimatorControllerPlayable() = default;

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    AnimatorControllerPlayable::Unbind();
    DestroyBehaviours();
    FreeControllerData();
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again is a no-op; Rebuild is the way to remake its data.
    if (controller == m_Controller)
        return;
    // Teardown runs while m_Controller and its constant still belong to the old controller, and
    // ends with the data that the earlier steps may use.
    Unbind();
    DestroyInternalGraph();
    DestroyBehaviours();
    FreeControllerData();
    m_Controller = controller;
    const uint8_t multiThreaded = controller != nullptr && controller->IsMultiThreadedStateMachine() ? 1 : 0;
    // The graph checks again whether its playables may evaluate on job threads.
    if (multiThreaded != m_MultiThreaded && graph != nullptr)
    {
        if (multiThreaded != 0)
            graph->RefreshJobEvaluable();
        else
            graph->DisallowJobEvaluation();
    }
    m_MultiThreaded = multiThreaded;
    Rebuild();
    MarkBindingsDirty(*this);
}

void AnimatorControllerPlayable::Rebuild()
{
    // The data must come first: RebuildGraph builds nothing unless the controller memory exists.
    CreateControllerData();
    RebuildGraph();
    InstantiateBehaviours();
}

void AnimatorControllerPlayable::CreateControllerData()
{
    if (m_Controller == nullptr)
        return;
    m_ControllerConstant = m_Controller->GetControllerConstant();
    // Returning here leaves m_ControllerMemory null, so the playable stays invalid and the later
    // steps of Rebuild see that.
    if (m_ControllerConstant == nullptr)
    {
        WarningStringObject(FormatString("The Animator Controller (%s) you have used is not valid. Animations will not "
                                         "play",
                                         m_Controller->GetName())
                                .c_str(),
                            m_Controller->GetInstanceID());
        return;
    }
    m_ControllerInput = vintral::CreateLayerScratch(m_ControllerConstant->m_LayerCount, allocator);
    m_ControllerMemory = vintral::CreateControllerRuntimeState(*m_ControllerConstant, allocator);
    m_ControllerWorkspace = vintral::CreateControllerWorkspace(*m_ControllerConstant, allocator);
    // All or nothing: if one of the three allocations fails, the others are released too, so a
    // valid playable has its input, memory and workspace together.
    if (m_ControllerInput == nullptr || m_ControllerMemory == nullptr || m_ControllerWorkspace == nullptr)
        FreeControllerData();
}

void AnimatorControllerPlayable::FreeControllerData()
{
    vintral::DestroyControllerWorkspace(m_ControllerWorkspace, allocator);
    FreeControllerMemory();
    vintral::DestroyLayerScratch(m_ControllerInput, allocator);
    m_ControllerWorkspace = nullptr;
    m_ControllerInput = nullptr;
    // The constant was obtained from the controller, so it is only forgotten here, not destroyed.
    m_ControllerConstant = nullptr;
    m_Clips.clear();
    m_MachineStates.clear();
    m_StateMessages.clear();
}

void AnimatorControllerPlayable::DestroyInternalGraph()
{
    // By handle: when the whole graph goes, the mixer may be gone before this playable.
    if (m_LayerMixer != nullptr && graph != nullptr)
        graph->DestroySubgraph(m_LayerMixerHandle);
    m_LayerMixer = nullptr;
    m_LayerMixerHandle = kNullPlayableHandle;
    // Only the pointer tables are freed; the mixers they name belong to the graph. Clearing the
    // list afterwards makes a second call harmless.
    for (StateMachineMixers& entry : m_StateMachineMixers)
        VORUN_FREE(kMemAnimation, entry.mixers);
    m_StateMachineMixers.clear();
}

void AnimatorControllerPlayable::RebuildGraph()
{
    DestroyInternalGraph();
    if (!IsValid() || graph == nullptr)
        return;
    const vintral::ControllerConstant& constant = *m_ControllerConstant;
    // The first step enters the states the rebuilt graph starts in.
    m_MachineStates.clear();
    m_MachineStates.resize_initialized(constant.m_StateMachineCount);
    m_StateMessages.clear();
    m_StateMessages.resize_initialized(constant.m_LayerCount);
    m_LayerMixer = VORUN_NEW(AnimationLayerMixerPlayable, kMemDirector)();
    graph->AddPlayable(m_LayerMixer);
    m_LayerMixerHandle = m_LayerMixer->GetHandle();
    // Reuses input 0 when an earlier build left one, else appends it. PrepareFrame expects the
    // layer mixer at input 0.
    ConnectInternal(*m_LayerMixer, *this, -1, GetInputCount() == 0 ? -1 : 0);

    m_StateMachineMixers.resize_initialized(constant.m_StateMachineCount);
    for (uint32_t j = 0; j < constant.m_StateMachineCount; ++j)
    {
        const uint32_t sets = constant.m_StateMachineArray[j]->m_MotionSetCount;
        m_StateMachineMixers[j].count = sets;
        // One table per state machine, indexed by motion set. Entries start as null because a set
        // without a layer never gets a mixer.
        m_StateMachineMixers[j].mixers =
            sets > 0 ? static_cast<void**>(VORUN_MALLOC(kMemAnimation, sizeof(void*) * sets)) : nullptr;
        for (uint32_t k = 0; k < sets; ++k)
            m_StateMachineMixers[j].mixers[k] = nullptr;
    }
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const vintral::LayerConstant& layer = LayerAt(constant, i);
        const uint32_t j = layer.m_StateMachineIndex;
        if (j >= constant.m_StateMachineCount)
            continue;
        // The new machine mixer starts with its pose playable at input 2, so the memory must not
        // claim an interruption that the wiring does not show.
        m_ControllerMemory->m_StateMachineMemory[j]->m_InInterruptedTransition = false;
        // The base layer plays at full weight whatever its stored weight says.
        const float weight = i == 0 ? 1.0f : m_ControllerMemory->m_LayerWeights[i];
        auto* machineMixer = AddInternal<AnimationStateMachineMixerPlayable>(*graph, *m_LayerMixer, weight);
        // A braced list is evaluated left to right, so the first side becomes input 0 (current)
        // and the second input 1 (next); the pose playable added after them becomes input 2.
        AnimationMixerPlayable* sides[2] = {AddInternal<AnimationMixerPlayable>(*graph, *machineMixer, 1.0f),
                                            AddInternal<AnimationMixerPlayable>(*graph, *machineMixer, 0.0f)};
        AddInternal<AnimationPosePlayable>(*graph, *machineMixer, 0.0f);
        machineMixer->interruptSource = 2;
        // Sized for the machine's largest blend tree, so that a change of state needs no new
        // playables. With a largest tree of 5 nodes, each side gets clip playables at inputs 0 to
        // 4 and its pose playable at 5; the pose must stay last, as clearing a side skips the last
        // input.
        const uint32_t slots = vintral::LargestBlendTreeNodeCount(*constant.m_StateMachineArray[j]);
        for (AnimationMixerPlayable* side : sides)
        {
            for (uint32_t k = 0; k < slots; ++k)
                AddInternal<AnimationClipPlayable>(*graph, *side, 0.0f);
            // Where the state machine captures and holds a state's previous pose.
            AddInternal<AnimationPosePlayable>(*graph, *side, 0.0f);
        }
        machineMixer->inputsChanged = 0;
        if (layer.m_StateMachineMotionSetIndex < m_StateMachineMixers[j].count)
            m_StateMachineMixers[j].mixers[layer.m_StateMachineMotionSetIndex] = machineMixer;
    }

    // The clips and the mixer tables must be complete before the evaluation below, because
    // FillStateMachineInput passes pointers to both.
    CollectControllerClips();
    for (uint32_t j = 0; j < constant.m_StateMachineCount; ++j)
    {
        vintral::StateMachineInput input;
        // A zero delta evaluates the starting states without advancing time.
        FillStateMachineInput(j, 0.0f, input);
        vintral::EvaluateStateMachineWithoutTransitions(
            *constant.m_StateMachineArray[j], input, *m_ControllerWorkspace->m_Outputs[j],
            *m_ControllerMemory->m_StateMachineMemory[j], *m_ControllerWorkspace->m_Workspaces[j]);
    }
    ApplyLayerSettings();
}

void AnimatorControllerPlayable::CollectControllerClips()
{
    // The clips by clip id; an id that does not resolve plays nothing.
    m_Clips.clear();
    // Unresolved ids and objects of another class keep a null entry so that positions stay equal
    // to clip ids: for A, missing, C the list is A, null, C, and id 2 still finds C.
    for (const InstanceID id : m_Controller->GetAnimationClips())
    {
        Object* object = ResolvePPtr(id);
        m_Clips.push_back(object != nullptr && object->Is(AnimationClip::GetClassType())
                              ? static_cast<AnimationClip*>(object)
                              : nullptr);
    }
}

void AnimatorControllerPlayable::ApplyLayerSettings()
{
    if (!IsValid() || m_LayerMixer == nullptr)
        return;
    const vintral::ControllerConstant& constant = *m_ControllerConstant;
    const int32_t connected = m_LayerMixer->GetInputCount();
    // Stops at the connected inputs, since layer index and input index are used as one here.
    for (uint32_t i = 0; i < constant.m_LayerCount && int32_t(i) < connected; ++i)
    {
        const vintral::LayerConstant& layer = LayerAt(constant, i);
        const float w = m_ControllerMemory->m_LayerWeights[i];
        // Stays 1 when the layer's machine or motion set is out of range, so the layer weight then
        // applies unchanged.
        float setWeight = 1.0f;
        if (layer.m_StateMachineIndex < constant.m_StateMachineCount)
        {
            const vintral::StateMachineRuntimeState& memory =
                *m_ControllerMemory->m_StateMachineMemory[layer.m_StateMachineIndex];
            if (layer.m_StateMachineMotionSetIndex < memory.m_MotionSetCount)
                setWeight = memory.m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex];
        }
        // The input weight includes the motion set's automatic weight, while the layer weight does
        // not. A layer weight of 0.5 with a set weight of 0.8 gives an input weight of 0.4 and a
        // layer weight of 0.5.
        m_LayerMixer->SetInputWeight(int32_t(i), i == 0 ? 1.0f : w * setWeight);
        m_LayerMixer->SetLayerWeight(int32_t(i), i == 0 ? 1.0f : w);
        m_LayerMixer->SetLayerAdditive(int32_t(i), layer.m_LayerBlendingMode == 1);
    }
}

// Fills `input` for one machine and also points that machine's workspace and output at the shared
// data. The input borrows m_Clips and m_MotionSetTimingWeights, and the next call rewrites the
// latter, so an input must be used before another machine's is filled.
void AnimatorControllerPlayable::FillStateMachineInput(uint32_t index, float deltaTime,
                                                       vintral::StateMachineInput& input)
{
    const vintral::ControllerConstant& constant = *m_ControllerConstant;
    const vintral::StateMachineConstant& machine = *constant.m_StateMachineArray[index];
    const AnimationSetBindings* set = m_Controller->GetAnimationSetBindings();
    input.m_DeltaTime = deltaTime;
    input.m_ClipBindings = set != nullptr ? set->m_ClipSet : nullptr;
    input.m_Clips = m_Clips.data();
    input.m_ClipCount = uint32_t(m_Clips.size());
    input.m_SpeedMultiplier = m_ControllerInput->m_SpeedMultiplier;
    input.m_Values = m_ControllerMemory->m_Values.Get();

    // Motion set 0 times the machine; a synchronized layer's set by its weight when it says so.
    m_MotionSetTimingWeights.resize_initialized(machine.m_MotionSetCount > 0 ? machine.m_MotionSetCount : 1, 0.0f);
    // The array has at least one entry even for a machine without motion sets, so this write is
    // always in range.
    m_MotionSetTimingWeights[0] = 1.0f;
    input.m_Jump = nullptr;
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const vintral::LayerConstant& layer = LayerAt(constant, i);
        if (layer.m_StateMachineIndex != index)
            continue;
        const uint32_t set = layer.m_StateMachineMotionSetIndex;
        // The first layer that plays motion set 0 of this machine supplies the jump request and
        // the layer index; later ones do not replace it. If a synchronized layer plays set 1 at
        // weight 0.3 and affects timing, the weights become 1 and 0.3; if it does not, 1 and 0.
        if (set == 0 && input.m_Jump == nullptr)
        {
            input.m_Jump = &m_ControllerInput->m_Jumps[i];
            input.m_LayerIndex = int32_t(i);
        }
        else if (set > 0 && set < m_MotionSetTimingWeights.size())
            m_MotionSetTimingWeights[set] =
                layer.m_SyncedLayerAffectsTiming ? m_ControllerMemory->m_LayerWeights[i] : 0.0f;
    }
    input.m_MotionSetTimingWeights = m_MotionSetTimingWeights.data();
    input.m_FirstEval = m_ControllerMemory->m_FirstEval;
    input.m_BehaviourContext = &m_BehaviourContext;

    vintral::StateMachineWorkspace& workspace = *m_ControllerWorkspace->m_Workspaces[index];
    workspace.m_Parameters = constant.m_Values.Get();
    workspace.m_TriggerResets = m_ControllerWorkspace->m_TriggerResets;
    // The output carries the mixer table, which is how the state machine code reaches the
    // playables it drives.
    m_ControllerWorkspace->m_Outputs[index]->m_Mixers =
        index < m_StateMachineMixers.size() ? m_StateMachineMixers[index].mixers : nullptr;
}

void AnimatorControllerPlayable::StepStateMachines(float deltaTime)
{
    // Cleared first and raised again below only if some machine still needs updating after this
    // step.
    needsStateMachineUpdate = 0;
    if (!IsValid())
        return;
    const vintral::ControllerConstant& constant = *m_ControllerConstant;
    const vintral::ValueArrayConstant* parameters = constant.m_Values.Get();
    vintral::ValueArray& values = *m_ControllerMemory->m_Values;
    const uint32_t boolCount = values.m_BoolCount;
    uint8_t* resets = m_ControllerWorkspace->m_TriggerResets;
    // The reset marks are shared by the machines and cover one step, so old marks are wiped before
    // any machine runs.
    for (uint32_t b = 0; resets != nullptr && b < boolCount; ++b)
        resets[b] = 0;

    // Has to run before the loop, as stepping overwrites the states that the messages are worked
    // out from.
    RecordMachineStates();
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        vintral::StateMachineInput input;
        FillStateMachineInput(i, deltaTime, input);
        vintral::StateMachineRuntimeState& memory = *m_ControllerMemory->m_StateMachineMemory[i];
        vintral::UpdateStateMachine(*constant.m_StateMachineArray[i], input, *m_ControllerWorkspace->m_Outputs[i],
                                    memory, *m_ControllerWorkspace->m_Workspaces[i]);
        // A behaviour may have taken the controller away.
        if (!IsValid())
            return;
        // A running transition or a reported state change asks for another update.
        if (memory.m_InTransition ||
            m_ControllerWorkspace->m_Outputs[i]->m_StateStatus != vintral::StateMachineOutput::kNothingToReport)
            needsStateMachineUpdate = 1;
        // These requests last one step; left set, they would act again in the next one.
        memory.m_ActiveGotoState = false;
        memory.m_ResetPlayableGraph = false;
    }
    LeaveStateMessages();

    // Triggers consumed by a fired transition go back to false.
    if (resets != nullptr && parameters != nullptr)
        for (uint32_t b = 0; b < boolCount; ++b)
            if (resets[b] != 0)
                values.m_BoolValues[b] = false;
    // Runs after the machines, so the mixer weights use the motion set weights as this step left
    // them.
    ApplyLayerSettings();
}

void AnimatorControllerPlayable::PrepareFrame(PlayableVisitContext& context)
{
    // Steps only while the subgraph's layer mixer is really the playable at input 0.
    if (IsValid() && m_LayerMixer != nullptr && GetInputCount() > 0 && FindAnimationInput(this, 0) == m_LayerMixer)
    {
        // The state machines step on the playable's clock: the frame's delta at its effective speed.
        const auto delta = float(context.localDelta * context.frameData->effectiveSpeed);
        // During playback the machines are not advanced from here.
        if (!m_ControllerMemory->m_InPlayback)
        {
            // Leaves 0 on the first frame in which time moves; MarkStarted later takes it from 1
            // to 2. Frames with a zero delta still step the machines but keep it at 0.
            if (delta != 0.0f && m_ControllerMemory->m_FirstEval == 0)
                m_ControllerMemory->m_FirstEval = 1;
            StepStateMachines(delta);
        }
    }
    // The root is told even when this controller is invalid, so that binding and update requests
    // from deep in the tree show at its top.
    Playable* root = FindAnimationRoot(this, kAnimationPlayableKind);
    auto* animationRoot = root != nullptr ? dynamic_cast<AnimationPlayable*>(root) : nullptr;
    if (animationRoot == nullptr)
        return;
    if (bindingsDirty != 0 || childBindingsDirty != 0 || bound == 0)
        animationRoot->childBindingsDirty = 1;
    if (needsStateMachineUpdate != 0)
        animationRoot->needsStateMachineUpdate = 1;
}

void AnimatorControllerPlayable::Destroy()
{
    // Runs before the base call because it needs `graph` and the layer mixer's handle to remove
    // the subgraph.
    DestroyInternalGraph();
    DestroyBehaviours();
    FreeControllerData();
    AnimationPlayable::Destroy();
}

void AnimatorControllerPlayable::CollectClips(dynamic_array<Object*>& list)
{
    if (!IsValid())
        return;
    // Appends to `list` and skips ids that do not resolve, so unlike m_Clips the positions here
    // are not clip ids.
    for (const InstanceID id : m_Controller->GetAnimationClips())
        if (Object* clip = ResolvePPtr(id); clip != nullptr)
            list.push_back(clip);
}

void AnimatorControllerPlayable::CollectControllerPlayables(dynamic_array<AnimationPlayable*>& list)
{
    list.push_back(this);
}

void AnimatorControllerPlayable::LinkDependencies(UserLinkNode& list)
{
    // Tests the pointer and not IsValid, so a controller whose constant is missing is linked as
    // well.
    if (m_Controller != nullptr)
        m_Controller->AddDependent(list);
    AnimationPlayable::LinkDependencies(list);
}

void AnimatorControllerPlayable::AfterEvaluate(const AnimationEvalConstants& constants,
                                               vintral::AnimationPoseBuffer& buffer)
{
    // Each layer receives the buffer that holds its own result, which lets the pose playables
    // below capture that layer alone. A layer without a buffer of its own gets the combined one.
    if (IsValid() && m_LayerMixer != nullptr)
        for (int32_t i = 0; i < m_LayerMixer->GetInputCount(); ++i)
            if (AnimationPlayable* layer = FindAnimationInput(m_LayerMixer, i))
            {
                vintral::AnimationPoseBuffer* layerBuffer =
                    size_t(i) < m_LayerMixer->layerBuffers.size() ? m_LayerMixer->layerBuffers[size_t(i)] : nullptr;
                layer->AfterEvaluate(constants, layerBuffer != nullptr ? *layerBuffer : buffer);
            }
    // The base method is not called, so these flags are cleared here.
    inputsChanged = 0;
    needsStateMachineUpdate = 0;
}

void AnimatorControllerPlayable::MarkStarted()
{
    // Moves only from 1, so calls before time has moved, or repeated calls, change nothing.
    if (IsValid() && m_ControllerMemory->m_FirstEval == 1)
        m_ControllerMemory->m_FirstEval = 2;
}

AnimationStateMachineMixerPlayable* AnimatorControllerPlayable::GetStateMachineMixer(uint32_t stateMachine,
                                                                                     uint32_t motionSet) const
{
    // Besides indices out of range, null also comes back for a motion set that no layer uses.
    if (stateMachine >= m_StateMachineMixers.size() || motionSet >= m_StateMachineMixers[stateMachine].count)
        return nullptr;
    // The table stores void pointers, so the cast must name exactly the type that RebuildGraph put
    // in.
    return static_cast<AnimationStateMachineMixerPlayable*>(m_StateMachineMixers[stateMachine].mixers[motionSet]);
}
