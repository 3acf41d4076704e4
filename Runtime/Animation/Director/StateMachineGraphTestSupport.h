/*
 * Builds the two halves a state machine update needs, the constants with their records and the
 * playables it drives, without loading assets. A test adds clips first, then states and
 * transitions that refer to them by index, and then builds the graph, which remakes the runtime
 * records to fit the finished constant and hands the mixer to the new output. After that it passes
 * the machine's constant, input, output, state and workspace to the update and reads the results
 * from the records and through the graph's clip lookup. Both objects are pointed into by the
 * records, so they must stay in place while updates run.
 */
#pragma once
// Test-only: a state machine built in memory (states playing one clip or a direct blend of
// several, transitions on two float parameters) with the records its update works on, and the
// playable graph of one motion set: a state-machine mixer whose two side mixers hold a clip
// playable per blend-tree node slot and a last default-pose input.
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPosePlayable.h"
#include "Runtime/Animation/Director/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/StateMachineInput.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Director/Core/PlayableGraph.h"

#include <initializer_list>
#include <vector>

// Parameter ids: two floats, in value slots 0 and 1.
inline constexpr uint32_t kBlendParameter = 10;
inline constexpr uint32_t kSecondParameter = 11;

class StateMachineTestContext final : public vintral::ControllerBehaviourContext
{
  public:
    bool IsControllerValid() const override { return valid; }
    // A test can clear this to make the controller count as gone.
    bool valid = true;
};

// Constants, parameter values and input live as long as this object, while state, output and
// workspace are null until the first Reset. States are known by the order they were added: the
// first is index 0, the next index 1.
struct StateMachineTestMachine
{
    StateMachineTestMachine()
    {
        parameters = vintral::NewBlobRecord<vintral::ValueArrayConstant>(allocator);
        parameters->m_Count = 2;
        parameters->m_ValueArray.Set(vintral::NewBlobArray<vintral::ValueConstant>(allocator, 2));
        parameters->m_ValueArray[0] = {kBlendParameter, vintral::kFloatType, 0};
        parameters->m_ValueArray[1] = {kSecondParameter, vintral::kFloatType, 1};
        // Made after both entries are filled in, because the value array is laid out from them.
        values = vintral::NewValueArray(*parameters, allocator);
        constant.m_MotionSetCount = 1;
        bindings.m_BuildMark = 4;
        input.m_ClipBindings = &bindings;
        input.m_Values = values;
        input.m_MotionSetTimingWeights = timingWeights;
        input.m_Jump = &jump;
        input.m_BehaviourContext = &context;
    }
    // The input holds the addresses of this object's own bindings, weights, jump and context; a
    // copy would go on using those of the source.
    StateMachineTestMachine(const StateMachineTestMachine&) = delete;
    StateMachineTestMachine& operator=(const StateMachineTestMachine&) = delete;

    // The clip's id is its position: the first one added is 0, the second 1. Both vectors may move
    // their elements when they grow, so the pointers and counts given out are taken anew after
    // every addition. The clip is not owned and must outlive the machine's use.
    void AddClip(AnimationClip& clip)
    {
        clips.push_back(&clip);
        vintral::ClipBindingEntry& entry = entries.emplace_back();
        entry.m_Clip = clip.GetRuntimeAsset();
        bindings.m_Count = uint32_t(entries.size());
        bindings.m_Entries = entries.data();
        input.m_Clips = clips.data();
        input.m_ClipCount = uint32_t(clips.size());
    }

    // A state whose tree is one leaf playing the clip.
    vintral::StateConstant* AddState(uint32_t nameID, uint32_t clipId)
    {
        vintral::BlendTreeConstant* tree = NewTree(1);
        Leaf(*tree->m_NodeArray[0], clipId);
        return AddStateWithTree(nameID, tree);
    }
    // A state whose tree blends the clips directly, each child weighted by the parameter.
    vintral::StateConstant* AddDirectState(uint32_t nameID, std::initializer_list<uint32_t> clipIds,
                                           uint32_t parameterID)
    {
        // The root is node 0 and the clips follow in list order, so two clips make a tree of three
        // nodes with child indices 1 and 2.
        const uint32_t count = uint32_t(clipIds.size());
        vintral::BlendTreeConstant* tree = NewTree(count + 1);
        vintral::BlendTreeNodeConstant& root = *tree->m_NodeArray[0];
        root.m_BlendType = 4;
        root.m_ChildCount = count;
        root.m_ChildIndices.Set(vintral::NewBlobArray<uint32_t>(allocator, count));
        vintral::BlendDirectDataConstant* direct = vintral::NewBlobRecord<vintral::BlendDirectDataConstant>(allocator);
        direct->m_ChildBlendEventIDCount = count;
        direct->m_ChildBlendEventIDArray.Set(vintral::NewBlobArray<uint32_t>(allocator, count));
        root.m_BlendDirectData.Set(direct);
        uint32_t c = 0;
        for (uint32_t clipId : clipIds)
        {
            root.m_ChildIndices[c] = c + 1;
            // The children all name the same parameter, so one value moves all their weights
            // together.
            direct->m_ChildBlendEventIDArray[c] = parameterID;
            Leaf(*tree->m_NodeArray[c + 1], clipId);
            ++c;
        }
        return AddStateWithTree(nameID, tree);
    }

    // The record belongs to no transition until it is passed to AddTransition.
    vintral::ConditionConstant* Condition(uint32_t mode, uint32_t id, float threshold)
    {
        auto* condition = vintral::NewBlobRecord<vintral::ConditionConstant>(allocator);
        condition->m_ConditionMode = mode;
        condition->m_EventID = id;
        condition->m_EventThreshold = threshold;
        return condition;
    }
    // Appended to the state's list.
    vintral::TransitionConstant& AddTransition(vintral::StateConstant& source, uint32_t destination,
                                               std::initializer_list<vintral::ConditionConstant*> conditions)
    {
        // The destination is stored unchecked, so a state may be named before it is added.
        // Duration, exit time and the other fields keep the record's defaults; the returned
        // reference is there to set them.
        auto* transition = vintral::NewBlobRecord<vintral::TransitionConstant>(allocator);
        transition->m_DestinationState = destination;
        transition->m_ConditionConstantCount = uint32_t(conditions.size());
        transition->m_ConditionConstantArray.Set(vintral::NewBlobArray<vintral::OffsetPtr<vintral::ConditionConstant>>(
            allocator, uint32_t(conditions.size())));
        uint32_t i = 0;
        for (vintral::ConditionConstant* condition : conditions)
            transition->m_ConditionConstantArray[i++].Set(condition);
        Append(source.m_TransitionConstantArray, source.m_TransitionConstantCount, transition);
        return *transition;
    }

    // Fresh runtime records for the constant as it now stands.
    void Reset()
    {
        // Call this after the last state or transition is added, since the records are sized from
        // the constant. Parameter values and the input are kept, but the new output does not know
        // the graph's mixers, so a Reset after Build needs another Build.
        state = vintral::NewStateMachineRuntimeState(constant, allocator);
        output = vintral::NewStateMachineOutput(constant, kBlendCapacity, allocator);
        workspace = vintral::NewStateMachineWorkspace(constant, kBlendCapacity, allocator);
        workspace->m_Parameters = parameters;
        workspace->m_TriggerResets = resets;
        jump = {};
    }

    static constexpr uint32_t kBlendCapacity = 4;
    // All blob records and runtime records of this object come from here; the raw pointers below
    // are not released one by one.
    vintral::memory::ChainedAllocator allocator{kMemAnimation};
    vintral::StateMachineConstant constant;
    vintral::ValueArrayConstant* parameters = nullptr;
    vintral::ValueArray* values = nullptr;
    std::vector<AnimationClip*> clips;
    std::vector<vintral::ClipBindingEntry> entries;
    vintral::ClipBindingTable bindings;
    // At weight 1 the single motion set gives a state exactly its blend tree's duration.
    float timingWeights[1] = {1.0f};
    uint8_t resets[2] = {};
    vintral::StateJumpRecord jump;
    StateMachineTestContext context;
    vintral::StateMachineInput input;
    vintral::StateMachineRuntimeState* state = nullptr;
    vintral::StateMachineOutput* output = nullptr;
    vintral::StateMachineWorkspace* workspace = nullptr;

  private:
    // A blob array one longer, the record last.
    template <typename T> void Append(vintral::OffsetPtr<vintral::OffsetPtr<T>>& array, uint32_t& count, T* record)
    {
        // Each entry is set anew through Get and Set so that its OffsetPtr is made for its new
        // place. An empty list works too: with count 0 the old array is not read. The count grows
        // last because the loop and the new entry's index use the old one.
        auto* list = vintral::NewBlobArray<vintral::OffsetPtr<T>>(allocator, count + 1);
        for (uint32_t i = 0; i < count; ++i)
            list[i].Set(array[i].Get());
        list[count].Set(record);
        array.Set(list);
        ++count;
    }
    // Callers write node 0 at once, so the tree needs at least one node.
    vintral::BlendTreeConstant* NewTree(uint32_t nodes)
    {
        auto* tree = vintral::NewBlobRecord<vintral::BlendTreeConstant>(allocator);
        tree->m_NodeCount = nodes;
        tree->m_NodeArray.Set(
            vintral::NewBlobArray<vintral::OffsetPtr<vintral::BlendTreeNodeConstant>>(allocator, nodes));
        for (uint32_t n = 0; n < nodes; ++n)
            tree->m_NodeArray[n].Set(vintral::NewBlobRecord<vintral::BlendTreeNodeConstant>(allocator));
        return tree;
    }
    // The duration is 1 s whatever the clip's real length.
    static void Leaf(vintral::BlendTreeNodeConstant& node, uint32_t clipId)
    {
        node.m_ClipID = clipId;
        node.m_Duration = 1.0f;
    }
    vintral::StateConstant* AddStateWithTree(uint32_t nameID, vintral::BlendTreeConstant* tree)
    {
        auto* state = vintral::NewBlobRecord<vintral::StateConstant>(allocator);
        state->m_NameID = nameID;
        // The three ids differ so that a test can tell which one was reported: name 1 gives path
        // 101 and full path 201. Name ids 100 apart would overlap.
        state->m_PathID = nameID + 100;
        state->m_FullPathID = nameID + 200;
        state->m_BlendTreeConstantIndexCount = 1;
        state->m_BlendTreeConstantIndexArray.Set(vintral::NewBlobArray<int32_t>(allocator, 1));
        // Motion set 0 uses tree 0, the only one the state has.
        state->m_BlendTreeConstantIndexArray[0] = 0;
        state->m_BlendTreeConstantCount = 1;
        state->m_BlendTreeConstantArray.Set(
            vintral::NewBlobArray<vintral::OffsetPtr<vintral::BlendTreeConstant>>(allocator, 1));
        state->m_BlendTreeConstantArray[0].Set(tree);
        Append(constant.m_StateConstantArray, constant.m_StateConstantCount, state);
        return state;
    }
};

struct StateMachineTestGraph
{
    // Side mixers get a clip slot per node of the machine's largest tree; the machine's records
    // are made afresh. The output then points at the state-machine mixer.
    void Build(PlayableGraph& graph, StateMachineTestMachine& machine)
    {
        // Reset has to come first: the mixers must go to the new output, not to the one it
        // replaces.
        machine.Reset();
        Build(graph, vintral::LargestBlendTreeNodeCount(machine.constant), *machine.output);
    }
    void Build(PlayableGraph& graph, uint32_t slots, vintral::StateMachineOutput& output)
    {
        mixer = Add<AnimationStateMachineMixerPlayable>(graph);
        for (AnimationPlayable*& side : sides)
        {
            side = Add<AnimationMixerPlayable>(graph);
            // With three slots, inputs 0 to 2 are clips and input 3 is the pose. The update code
            // takes the last input for the default pose, so nothing may be connected after it.
            for (uint32_t s = 0; s < slots; ++s)
                ConnectInternal(*Add<AnimationClipPlayable>(graph), *side, -1, -1);
            ConnectInternal(*Add<AnimationPosePlayable>(graph), *side, -1, -1);
        }
        pose = Add<AnimationPosePlayable>(graph);
        // The order matters: the update reads the current side at input 0 and the next side at
        // input 1.
        for (AnimationPlayable* input : {sides[0], sides[1], static_cast<AnimationPlayable*>(pose)})
            ConnectInternal(*input, *mixer, -1, -1);
        mixers[0] = mixer;
        // The output keeps the address of this object's array, so the graph helper must outlive
        // the output's use.
        output.m_Mixers = mixers;
    }
    // The clip playable in a slot of the side mixer now at the state-machine mixer's input.
    AnimationClipPlayable* ClipAt(int32_t input, int32_t slot) const
    {
        // Asks the mixer rather than `sides`, whose order may no longer hold after a completed
        // transition. The result is null when the slot holds something other than a clip playable,
        // such as the pose.
        AnimationPlayable* side = FindAnimationInput(mixer, input);
        return side != nullptr ? dynamic_cast<AnimationClipPlayable*>(FindAnimationInput(side, slot)) : nullptr;
    }

    AnimationStateMachineMixerPlayable* mixer = nullptr;
    // As built: the current side first.
    AnimationPlayable* sides[2] = {};
    // The mixer's own third input, not one of the poses that end the side mixers.
    AnimationPosePlayable* pose = nullptr;
    void* mixers[1] = {};

  private:
    template <class T> static T* Add(PlayableGraph& graph)
    {
        T* playable = VORUN_NEW(T, kMemDirector)();
        graph.AddPlayable(playable);
        return playable;
    }
};
