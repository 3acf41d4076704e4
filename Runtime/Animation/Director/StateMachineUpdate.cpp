/*
 * Steps a state machine by one update and writes the result straight into the playables that will
 * be sampled: clip times, input weights and default poses. An update first finishes the rewiring
 * left by a completed transition, then advances the current state, then starts a script's jump or
 * searches for a transition, and last advances the next state, blends the two sides and completes
 * the transition when its time reaches 1. Both sides run through the same functions, chosen by a
 * side argument. All progress lives in the runtime state between updates; the output reports what
 * this update did. State times are normalized, so 1.0 is one pass of the state.
 */
#include "Runtime/Animation/Director/StateMachineUpdate.h"

#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/Vintral/StateMachineTransitions.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace vintral
{
namespace
{
// The duration of a state at speed 0. Dividing by it gives 0, which keeps such a state in place.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The fields of one side of the runtime state.
struct SideFields
{
    // Normalized time reached by the last update; during an update it still holds the old value
    // until the clips are placed.
    float& previousTime;
    // Seconds for one pass with the speed already applied, unlike the base duration, which is at
    // speed 1.
    float& duration;
    float& speedModifier;
};

// Returns references, so writes to the result land in the runtime state. Any side other than
// kCurrentSide is taken as the next.
SideFields FieldsOf(StateMachineRuntimeState& runtimeState, int32_t side)
{
    if (side == kCurrentSide)
        return {runtimeState.m_CurrentStatePreviousTime, runtimeState.m_CurrentStateDuration,
                runtimeState.m_CurrentStateSpeedModifier};
    return {runtimeState.m_NextStatePreviousTime, runtimeState.m_NextStateDuration,
            runtimeState.m_NextStateSpeedModifier};
}

uint32_t MotionSetCount(const StateMachineConstant& constant, const StateMachineRuntimeState& runtimeState)
{
    // The smaller of the two counts, so that a loop runs past neither the constant's nor the
    // runtime state's arrays.
    return std::min(constant.m_MotionSetCount, runtimeState.m_MotionSetCount);
}

AnimationStateMachineMixerPlayable* MixerOf(const StateMachineOutput& output, uint32_t motionSet)
{
    // The slot is an untyped pointer, so it must hold exactly this mixer type or null; the cast
    // cannot detect anything else. The index is not checked here.
    return output.m_Mixers != nullptr ? static_cast<AnimationStateMachineMixerPlayable*>(output.m_Mixers[motionSet])
                                      : nullptr;
}

// The controller's graph connects its mixers and clip playables directly: an exact type check
// finds them without a general cast per input and update; anything else takes the general walk.
template <class T> T* DirectInputAs(const Playable& playable, int32_t index)
{
    // A class derived from T fails the type comparison and is left to the caller's slower lookup.
    // Callers check the index first.
    Playable* source = playable.GetInput(index).source;
    return source != nullptr && typeid(*source) == typeid(T) ? static_cast<T*>(source) : nullptr;
}

// The current state is at mixer input 0 and the next at input 1. Null means no mixer or no such
// input, and callers then skip the motion set.
AnimationPlayable* SideMixerOf(const StateMachineOutput& output, uint32_t motionSet, int32_t side)
{
    AnimationStateMachineMixerPlayable* mixer = MixerOf(output, motionSet);
    const int32_t index = side == kCurrentSide ? 0 : 1;
    if (mixer == nullptr || index >= mixer->GetInputCount())
        return nullptr;
    if (AnimationMixerPlayable* sideMixer = DirectInputAs<AnimationMixerPlayable>(*mixer, index))
        return sideMixer;
    return FindAnimationInput(mixer, index);
}

AnimationClipPlayable* ClipPlayableAt(const AnimationPlayable& sideMixer, int32_t index)
{
    if (index < 0 || index >= sideMixer.GetInputCount())
        return nullptr;
    if (AnimationClipPlayable* clip = DirectInputAs<AnimationClipPlayable>(sideMixer, index))
        return clip;
    // The cast yields null when the input is not a clip playable, as for the default pose.
    return dynamic_cast<AnimationClipPlayable*>(FindAnimationInput(&sideMixer, index));
}

void SetAutoWeight(StateMachineRuntimeState& runtimeState, uint32_t motionSet, float weight)
{
    if (!runtimeState.m_MotionSetAutoWeightArray.IsNull())
        runtimeState.m_MotionSetAutoWeightArray[motionSet] = weight;
}

// The value slot of a parameter, whatever its kind; -1 for id 0 or an id the controller lacks.
int32_t ParameterSlot(const StateMachineWorkspace& workspace, const StateMachineInput& input, uint32_t id)
{
    if (id == 0 || workspace.m_Parameters == nullptr || input.m_Values == nullptr)
        return -1;
    // The slot counts within the array of the parameter's own kind, so each reader compares it
    // with that array's length: slot 3 with two floats is no float.
    const int32_t entry = LookupValueIndexByID(workspace.m_Parameters, id);
    return entry < 0 ? -1 : int32_t(workspace.m_Parameters->m_ValueArray[uint32_t(entry)].m_Index);
}

// On false `value` is left alone, so callers can put their default in it beforehand.
bool ReadFloatParameter(const StateMachineWorkspace& workspace, const StateMachineInput& input, uint32_t id,
                        float& value)
{
    const int32_t slot = ParameterSlot(workspace, input, id);
    if (slot < 0 || uint32_t(slot) >= input.m_Values->m_FloatCount)
        return false;
    value = input.m_Values->m_FloatValues[slot];
    return true;
}

bool ReadBoolParameter(const StateMachineWorkspace& workspace, const StateMachineInput& input, uint32_t id, bool& value)
{
    const int32_t slot = ParameterSlot(workspace, input, id);
    if (slot < 0 || uint32_t(slot) >= input.m_Values->m_BoolCount)
        return false;
    value = input.m_Values->m_BoolValues[slot];
    return true;
}

float TimingWeight(const StateMachineInput& input, uint32_t motionSet)
{
    // Without weights motion set 0 alone decides the timing.
    if (input.m_MotionSetTimingWeights == nullptr)
        return motionSet == 0 ? 1.0f : 0.0f;
    return input.m_MotionSetTimingWeights[motionSet];
}

uint32_t StateMotionSetCount(const StateMachineConstant& constant, const StateMachineRuntimeState& runtimeState,
                             const StateConstant& state)
{
    // A state may list fewer trees than the machine has motion sets, and its index array must not
    // be read past its end.
    return std::min(MotionSetCount(constant, runtimeState), state.m_BlendTreeConstantIndexCount);
}

// The speed modifier is stored in the side's field; returns the effective speed.
float ComputeStateSpeed(const StateMachineWorkspace& workspace, const StateConstant& state,
                        const StateMachineInput& input, float& speedModifier)
{
    float modifier = 1.0f;
    if (!ReadFloatParameter(workspace, input, state.m_SpeedParamID, modifier))
        modifier = 1.0f;
    speedModifier = modifier;
    // The sign of the state's own speed is dropped here and reaches the clips through clipSpeed
    // instead. State speed -2 with modifier 0.5 and multiplier 1 gives 1.0. A negative modifier or
    // multiplier does make the state's time run backwards.
    return input.m_SpeedMultiplier * modifier * std::fabs(state.m_Speed);
}

// Weights the side mixer's inputs by the state's blend-tree leaves and configures their clip
// playables; returns the state's duration in seconds at speed 1.
float EvaluateStateBlendTrees(const StateMachineConstant& constant, const StateConstant& state,
                              const StateMachineOutput& output, const StateMachineRuntimeState& runtimeState,
                              StateMachineWorkspace& workspace, const StateMachineInput& input, int32_t side)
{
    bool mirror = state.m_Mirror;
    bool mirrorParameter = false;
    // For both mirror and cycle offset, a parameter that can be read replaces the state's constant
    // rather than adding to it.
    if (ReadBoolParameter(workspace, input, state.m_MirrorParamID, mirrorParameter))
        mirror = mirrorParameter;
    float cycleOffset = state.m_CycleOffset;
    float cycleParameter = 0.0f;
    if (ReadFloatParameter(workspace, input, state.m_CycleOffsetParamID, cycleParameter))
        cycleOffset = cycleParameter;
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);

    const uint32_t motionSets = StateMotionSetCount(constant, runtimeState, state);
    const MotionSetWorkspace* sets = workspace.m_MotionSets;
    float duration = 0.0f;
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        AnimationPlayable* sideMixer = SideMixerOf(output, i, side);
        // All weights start from 0, the default pose's included, because a clip weighted in the
        // last update may have no leaf in this one.
        if (sideMixer != nullptr)
            for (int32_t k = 0; k < sideMixer->GetInputCount(); ++k)
                sideMixer->SetInputWeight(k, 0.0f);
        const BlendTreeConstant* tree = GetStateBlendTree(state, i);
        // A motion set without a tree or without parameter data keeps its zero weights and adds
        // nothing to the duration.
        if (tree == nullptr || sets == nullptr || i >= sets->m_Count || workspace.m_Parameters == nullptr ||
            input.m_Values == nullptr)
            continue;
        ParameterLookup& lookup = *sets->m_Lookups[i];
        lookup.m_Constant = workspace.m_Parameters;
        lookup.m_Values = input.m_Values;
        BlendLeafList& leaves = *sets->m_Leaves[i];
        ComputeBlendTreeLeaves(*tree, *workspace.m_Parameters, *input.m_Values, leaves, *sets->m_Buffers[i],
                               input.m_ClipBindings);
        // The list ends at its count or at the first leaf with clip id -1, whichever comes first.
        for (uint32_t l = 0; l < leaves.m_Count && leaves.m_Leaves[l].m_ClipID != -1; ++l)
        {
            const BlendLeaf& leaf = leaves.m_Leaves[l];
            // The last input is the default pose; leaves past the clip inputs have no place.
            if (sideMixer == nullptr || leaf.m_LeafOrdinal + 1 >= sideMixer->GetInputCount())
                continue;
            // A tree with non-finite blend data weighs nothing rather than infinitely.
            sideMixer->SetInputWeight(leaf.m_LeafOrdinal, std::isfinite(leaf.m_Weight) ? leaf.m_Weight : 0.0f);
            AnimationClipPlayable* clip = ClipPlayableAt(*sideMixer, leaf.m_LeafOrdinal);
            if (clip == nullptr)
                continue;
            // Carries the sign that ComputeStateSpeed leaves out: speed -2 on a leaf of 4 s gives
            // -0.5.
            clip->clipSpeed = state.m_Speed * leaf.m_ReciprocalDuration;
            // Two mirrorings cancel out: a mirrored leaf in a mirrored state plays as it was made.
            clip->mirror = uint8_t(mirror != leaf.m_Mirror);
            // The half cycle depends on the state's own m_Mirror, not on the mirror parameter.
            // With m_Mirror set, an offset of 0.25 and a leaf offset of 0 the sum is 0.75. It is
            // not wrapped here and can exceed 1.
            clip->cycleOffset = (state.m_Mirror ? 0.5f : 0.0f) + cycleOffset + leaf.m_CycleOffset;
            clip->stateIds[0] = int32_t(state.m_NameID);
            clip->stateIds[1] = int32_t(state.m_PathID);
            clip->stateIds[2] = int32_t(state.m_FullPathID);
            clip->stateIds[3] = int32_t(state.m_TagID);
            clip->stateLoop = state.m_Loop ? 1 : 0;
        }
        // Higher motion sets override lower ones in proportion to their timing weights.
        float share = 1.0f;
        // Sets without a tree take no share. For example, set 0 lasting 1 s at weight 1 under set
        // 1 lasting 2 s at weight 0.25 gives 0.75 * 1 + 0.25 * 2 = 1.25 s.
        for (uint32_t v = i + 1; v < motionSets; ++v)
            if (GetStateBlendTree(state, v) != nullptr)
                share *= 1.0f - TimingWeight(input, v);
        duration += share * leaves.m_Duration * TimingWeight(input, i);
    }
    return duration;
}

void GiveDefaultPose(AnimationPlayable& sideMixer, StateMachineOutput& output, bool whole)
{
    // Relies on the pose being the last input; with no inputs the index is -1 and no playable is
    // touched.
    const int32_t last = sideMixer.GetInputCount() - 1;
    if (last >= 0)
        sideMixer.SetInputWeight(last, whole ? 1.0f : 0.0f);
    if (AnimationPlayable* pose = last >= 0 && whole ? FindAnimationInput(&sideMixer, last) : nullptr)
        pose->used = 1;
    output.m_DefaultPose = whole;
}

// Drives the clip playables of one evaluated input.
void PlaceClip(AnimationClipPlayable& clip, const StateConstant& state, const StateMachineWorkspace& workspace,
               const StateMachineInput& input, const StateMachineRuntimeState& runtimeState, float stateTime,
               float previousTime, const SideFields& fields)
{
    // The clip playable must have a clip, since its length is read below; UpdateState checks this.
    clip.applyFootIK = state.m_IKOnFeet ? 1 : 0;
    float time = stateTime;
    float parameter = 0.0f;
    if (!ReadFloatParameter(workspace, input, state.m_TimeParamID, parameter))
    {
        // -1 in both fields marks a clip that no time parameter drives.
        clip.timeParameterPrevious = -1.0f;
        clip.timeParameterCurrent = -1.0f;
    }
    else
    {
        // The parameter replaces the state's time for the clip only; stateSpeed[0] below still
        // reports the real state time.
        time = parameter;
        // A value that stays put settles in two updates: from -1 and -1, 0.3 gives previous -1 and
        // current 0.3, then 0.3 and 0.3, after which nothing changes.
        if (parameter != clip.timeParameterPrevious)
        {
            clip.timeParameterPrevious = clip.timeParameterCurrent;
            clip.timeParameterCurrent = parameter;
        }
    }
    const float length = clip.clip->GetDuration();
    // A normalized time of 0.5 on a 2 s clip is 1.0 s. previousTime is written after SetTime so
    // that it ends up as given here.
    clip.SetTime(double(time) * length);
    clip.previousTime = double(previousTime) * length;
    // The clip keeps the address, so the runtime state must outlive the playable's use of it.
    clip.stateTiming = &runtimeState;
    clip.writeDefaults = state.m_WriteDefaultValues ? 1 : 0;
    clip.stateSpeed[0] = stateTime;
    clip.stateSpeed[1] = fields.duration;
    clip.stateSpeed[2] = state.m_Speed;
    clip.stateSpeed[3] = fields.speedModifier;
}

void UpdateState(const StateMachineConstant& constant, const StateConstant& state, const StateMachineInput& input,
                 StateMachineOutput& output, StateMachineRuntimeState& runtimeState, StateMachineWorkspace& workspace,
                 int32_t side, bool jumpStarted)
{
    SideFields fields = FieldsOf(runtimeState, side);
    // Must run first: it sets the input weights that decide below which clips are placed. A state
    // without clips has duration 0 and is treated as lasting 1 s, which avoids dividing by 0.
    float base = EvaluateStateBlendTrees(constant, state, output, runtimeState, workspace, input, side);
    if (base == 0.0f)
        base = 1.0f;
    if (side == kNextSide)
        runtimeState.m_NextStateBaseDuration = base;

    const float speed = ComputeStateSpeed(workspace, state, input, fields.speedModifier);
    fields.duration = speed == 0.0f ? kInfinity : base / std::fabs(speed);
    // At speed 2, a base of 4 s and a step of 0.1 s, the duration is 2 s and the normalized time
    // grows by 0.05.
    const float advance = speed * input.m_DeltaTime / base;

    StateJumpRecord* jump = input.m_Jump;
    float time = 0.0f;
    // State id 0 tells a transition found by the search from a script's jump that is still pending
    // under a real id; that one must not be used up here.
    if (runtimeState.m_ActiveGotoState && jump != nullptr && jump->m_StateID == 0)
    {
        // A transition started in this update: the next state starts at the transition's offset.
        time = jump->m_NormalizedTime + std::copysign(jump->m_FixedTime, speed) / fields.duration;
        // The time before the start is made up as one ordinary step back, so the clips see a
        // normal interval in their first update.
        fields.previousTime = time - advance;
        runtimeState.m_ActiveGotoState = false;
        jump->m_FixedTime = 0.0f;
    }
    else if (jumpStarted && jump != nullptr)
    {
        // StartPendingJump has put the jump's normalized time in this field. The seconds are added
        // here because the state's duration is known only now, and then cleared so that they count
        // once.
        time = runtimeState.m_NextStatePreviousTime + jump->m_FixedTime / fields.duration;
        fields.previousTime = time - advance;
        jump->m_FixedTime = 0.0f;
    }
    else
        time = fields.previousTime + advance;

    for (uint32_t i = 0; i < StateMotionSetCount(constant, runtimeState, state); ++i)
    {
        AnimationPlayable* sideMixer = SideMixerOf(output, i, side);
        if (sideMixer == nullptr)
            continue;
        if (GetStateBlendTree(state, i) == nullptr)
        {
            // With no tree for this motion set, the side shows the default pose unless the state
            // writes default values.
            GiveDefaultPose(*sideMixer, output, !state.m_WriteDefaultValues);
            continue;
        }
        bool anyWeight = false;
        for (int32_t k = 0; k + 1 < sideMixer->GetInputCount(); ++k)
        {
            // Clips at weight 0 are passed over and keep the time they had.
            if (sideMixer->GetInputWeight(k) == 0.0f)
                continue;
            AnimationClipPlayable* clip = ClipPlayableAt(*sideMixer, k);
            if (clip == nullptr || clip->clip == nullptr)
                continue;
            // A negative weight still gets its clip placed, but it does not keep the default pose
            // away.
            anyWeight |= sideMixer->GetInputWeight(k) > 0.0f;
            PlaceClip(*clip, state, workspace, input, runtimeState, time, fields.previousTime, fields);
        }
        GiveDefaultPose(*sideMixer, output, !anyWeight && !state.m_WriteDefaultValues);
    }

    // The first report stands, so the next side's call does not replace the current side's.
    if (output.m_StateStatus == StateMachineOutput::kNothingToReport)
        output.m_StateStatus =
            input.m_FirstEval == 1 ? StateMachineOutput::kFirstEvaluation : StateMachineOutput::kEvaluated;
    // Stored only after the clips are placed, because they need the old time as their previous
    // one.
    fields.previousTime = time;
    output.m_IKOnFeet |= state.m_IKOnFeet;
}

void SetAutoWeights(const StateMachineConstant& constant, const StateMachineOutput& output,
                    StateMachineRuntimeState& runtimeState)
{
    // These are the values outside a transition, 1 for a motion set with a bound clip and 0 for an
    // empty one; BlendSides changes them for fades.
    for (uint32_t i = 0; i < MotionSetCount(constant, runtimeState); ++i)
        SetAutoWeight(runtimeState, i, CountBoundMotions(output, runtimeState, i, kCurrentSide) > 0 ? 1.0f : 0.0f);
}

void FinishTransitionCleanup(const StateMachineConstant& constant, const StateMachineOutput& output,
                             StateMachineRuntimeState& runtimeState)
{
    // Rewiring waits until the update after completion, so the completing update is still sampled
    // with both sides where they were blended.
    for (uint32_t i = 0; i < MotionSetCount(constant, runtimeState); ++i)
        if (AnimationStateMachineMixerPlayable* mixer = MixerOf(output, i))
            mixer->CompleteTransition();
    runtimeState.m_CleanAfterTransition = false;
    runtimeState.m_InInterruptedTransition = false;
}

// A jump requested by script becomes a dynamic transition; false when none is pending or its
// state is unknown (it then stays pending).
bool StartPendingJump(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                      StateMachineRuntimeState& runtimeState)
{
    const StateJumpRecord* jump = input.m_Jump;
    if (!runtimeState.m_ActiveGotoState || jump == nullptr)
        return false;
    // This runs before any runtime field is written, so an unknown state leaves a running
    // transition untouched.
    const int32_t found = FindStateIndexByID(constant, jump->m_StateID);
    if (found < 0)
        return false;
    const bool wasInTransition = runtimeState.m_InTransition;
    runtimeState.m_ActiveGotoState = false;
    runtimeState.m_InTransition = true;
    runtimeState.m_InDynamicTransition = true;
    runtimeState.m_NextStateIndex = uint32_t(found);
    // No transition constant stands behind a jump, so its duration and units come from the fields
    // set below.
    runtimeState.m_TransitionIndex = -1;
    runtimeState.m_TransitionSourceStateIndex = -1;
    runtimeState.m_TransitionDuration = jump->m_TransitionDuration;
    runtimeState.m_TransitionOffset = jump->m_NormalizedTime;
    runtimeState.m_NextStatePreviousTime = jump->m_NormalizedTime;
    runtimeState.m_TransitionTime = jump->m_TransitionTime;
    runtimeState.m_TransitionStartTime = runtimeState.m_CurrentStatePreviousTime;
    runtimeState.m_FixedTransition = jump->m_FixedTimeFlag;
    // A jump in the middle of a transition counts as an interruption, which later freezes the pose
    // reached so far.
    output.m_Interrupted = wasInTransition;
    output.m_StartStatus = StateMachineOutput::kFirstEvaluation;
    return true;
}

float TransitionIncrement(const StateMachineConstant& constant, const StateMachineInput& input,
                          const StateMachineRuntimeState& runtimeState, const TransitionCheckResult& fired)
{
    // A transition without length completes in the update that starts it, and the division below
    // is avoided.
    if (runtimeState.m_TransitionDuration == 0.0f)
        return 1.0f;
    const TransitionConstant* active = GetActiveTransitionConstant(constant, runtimeState);
    const bool fixed = runtimeState.m_FixedTransition || (active != nullptr && active->m_HasFixedDuration);
    // A fixed duration is in seconds, any other a fraction of the current state. For 0.25, a 0.1 s
    // step and a 2 s state, the increment is 0.4 when fixed and 0.2 otherwise.
    float scale = fixed ? 1.0f : runtimeState.m_CurrentStateDuration;
    if (scale == 0.0f)
        scale = 1.0f;
    // In the update that fires, the whole step does not belong to the transition; only the part
    // past the exit point counts.
    const float step = fired.m_Fired ? 0.0f : input.m_DeltaTime * input.m_SpeedMultiplier / scale;
    float pastExitScale = 1.0f;
    // The time past the exit is normalized and must become seconds for a fixed duration: 0.05 of a
    // 2 s state is 0.1 s. An infinite duration is replaced by 1 because 0 times infinity is not a
    // number.
    if (fixed)
        pastExitScale = std::isinf(runtimeState.m_CurrentStateDuration) ? 1.0f : runtimeState.m_CurrentStateDuration;
    return (step + fired.m_TimePastExit * pastExitScale) / runtimeState.m_TransitionDuration;
}

void BlendSides(const StateMachineConstant& constant, const StateMachineOutput& output,
                StateMachineRuntimeState& runtimeState)
{
    // The last step can overshoot, for example to 1.2, and weights must stay within 0 and 1.
    const float t = std::clamp(runtimeState.m_TransitionTime, 0.0f, 1.0f);
    for (uint32_t i = 0; i < MotionSetCount(constant, runtimeState); ++i)
    {
        AnimationStateMachineMixerPlayable* mixer = MixerOf(output, i);
        const uint32_t next = CountBoundMotions(output, runtimeState, i, kNextSide);
        uint32_t current = CountBoundMotions(output, runtimeState, i, kCurrentSide);
        // The mixer recorded at the interruption that the frozen side had nothing.
        if (runtimeState.m_InInterruptedTransition && mixer != nullptr && mixer->interruptFlag != 0)
            current = 0;
        float nextWeight = t;
        // With clips on one side only there is nothing to mix with, so that side gets the full
        // mixer weight and the motion set as a whole fades. At 0.4 with only the next side filled,
        // the auto weight is 0.4 and the next input 1; with only the current side filled, the auto
        // weight is 0.6. With both filled, the auto weight stays at 1 and the inputs get 0.6 and
        // 0.4.
        if (next >= 1 && current == 0)
        {
            SetAutoWeight(runtimeState, i, t);
            nextWeight = 1.0f;
        }
        else if (next == 0 && current >= 1)
        {
            SetAutoWeight(runtimeState, i, 1.0f - t);
            nextWeight = 0.0f;
        }
        else if (next == 0 && current == 0)
            SetAutoWeight(runtimeState, i, 0.0f);
        if (mixer != nullptr && mixer->GetInputCount() >= 2)
        {
            mixer->SetInputWeight(1, nextWeight);
            mixer->SetInputWeight(0, 1.0f - nextWeight);
        }
    }
}

void CompleteTransitionState(StateMachineOutput& output, StateMachineRuntimeState& runtimeState,
                             StateMachineWorkspace& workspace)
{
    output.m_Completed = true;
    // The former current state still stands at mixer input 0 until the next update rewires.
    workspace.m_SideFlags[0] |= StateMachineWorkspace::kSideStateLeft;
    // The exit fields must be saved before the current ones are overwritten below.
    runtimeState.m_ExitStateIndex = runtimeState.m_CurrentStateIndex;
    runtimeState.m_ExitStatePreviousTime = runtimeState.m_CurrentStatePreviousTime;
    runtimeState.m_ExitStateDuration = runtimeState.m_CurrentStateDuration;
    runtimeState.m_ExitStateSpeedModifier = runtimeState.m_CurrentStateSpeedModifier;
    output.m_StateStatus = StateMachineOutput::kCompleted;
    runtimeState.m_InTransition = false;
    runtimeState.m_InDynamicTransition = false;
    // BlendSides has already used the time, so clearing it leaves this update's weights as they
    // are.
    runtimeState.m_TransitionTime = 0.0f;
    runtimeState.m_TransitionOffset = 0.0f;
    runtimeState.m_TransitionIndex = -1;
    runtimeState.m_TransitionSourceStateIndex = -1;
    runtimeState.m_CurrentStateIndex = runtimeState.m_NextStateIndex;
    runtimeState.m_CurrentStatePreviousTime = runtimeState.m_NextStatePreviousTime;
    runtimeState.m_CurrentStateDuration = runtimeState.m_NextStateDuration;
    runtimeState.m_CurrentStateSpeedModifier = runtimeState.m_NextStateSpeedModifier;
    // The mixers are rewired at the start of the next update.
    runtimeState.m_CleanAfterTransition = true;
}

const StateConstant* StateAt(const StateMachineConstant& constant, uint32_t index)
{
    // Null for an index out of range; callers treat that as having no state.
    return index < constant.m_StateConstantCount ? constant.m_StateConstantArray[index].Get() : nullptr;
}
} // namespace

uint32_t CountBoundMotions(const StateMachineOutput& output, const StateMachineRuntimeState& runtimeState,
                           uint32_t motionSet, int32_t side)
{
    // During an interruption the frozen pose stands on the current side and counts as one motion,
    // whatever clips are bound.
    if (side == kCurrentSide && runtimeState.m_InInterruptedTransition)
        return 1;
    const AnimationPlayable* sideMixer = SideMixerOf(output, motionSet, side);
    if (sideMixer == nullptr)
        return 0;
    uint32_t count = 0;
    // The last input is the default pose.
    for (int32_t k = 0; k + 1 < sideMixer->GetInputCount(); ++k)
        if (const AnimationClipPlayable* clip = ClipPlayableAt(*sideMixer, k); clip != nullptr && clip->clip != nullptr)
            ++count;
    return count;
}

// The k-th node that names a clip goes to the k-th input, which is the order the leaf ordinals
// rely on: a root without a clip followed by clips 3 and 5 fills inputs 0 and 1. An unknown clip
// id binds null but still takes its input, so later leaves keep their places. With an unknown
// state all clip inputs are emptied.
void BindStateMotions(const StateMachineConstant& constant, const StateMachineInput& input,
                      const StateMachineOutput& output, const StateMachineRuntimeState& runtimeState, int32_t side)
{
    const uint32_t stateIndex = side == kCurrentSide ? runtimeState.m_CurrentStateIndex : runtimeState.m_NextStateIndex;
    const StateConstant* state = StateAt(constant, stateIndex);
    for (uint32_t i = 0; i < MotionSetCount(constant, runtimeState); ++i)
    {
        AnimationPlayable* sideMixer = SideMixerOf(output, i, side);
        if (sideMixer == nullptr)
            continue;
        // The last input is kept for the default pose. With no inputs this is -1 and neither loop
        // runs.
        const int32_t clipInputs = sideMixer->GetInputCount() - 1;
        int32_t k = 0;
        const BlendTreeConstant* tree =
            state != nullptr && i < state->m_BlendTreeConstantIndexCount ? GetStateBlendTree(*state, i) : nullptr;
        for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount && k < clipInputs; ++n)
        {
            const uint32_t clipId = tree->m_NodeArray[n]->m_ClipID;
            if (clipId == kNoBlendId)
                continue;
            AnimationClip* clip =
                input.m_Clips != nullptr && clipId < input.m_ClipCount ? input.m_Clips[clipId] : nullptr;
            if (AnimationClipPlayable* playable = ClipPlayableAt(*sideMixer, k))
                playable->SetClip(clip);
            ++k;
        }
        // Clips left over from a longer tree must go, or CountBoundMotions would count them for
        // this state.
        for (; k < clipInputs; ++k)
            if (AnimationClipPlayable* playable = ClipPlayableAt(*sideMixer, k))
                playable->SetClip(nullptr);
    }
}

void EvaluateStateMachineWithoutTransitions(const StateMachineConstant& constant, const StateMachineInput& input,
                                            StateMachineOutput& output, StateMachineRuntimeState& runtimeState,
                                            StateMachineWorkspace& workspace)
{
    const StateConstant* state = StateAt(constant, runtimeState.m_CurrentStateIndex);
    if (state == nullptr)
        return;
    // Binding comes first because UpdateState places only playables that have a clip. Time still
    // advances by the delta time; only jumps, transitions and blending are left out.
    BindStateMotions(constant, input, output, runtimeState, kCurrentSide);
    UpdateState(constant, *state, input, output, runtimeState, workspace, kCurrentSide, false);
    SetAutoWeights(constant, output, runtimeState);
}

void UpdateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                        StateMachineOutput& output, StateMachineRuntimeState& runtimeState,
                        StateMachineWorkspace& workspace)
{
    output.m_Interrupted = false;
    workspace.m_SideFlags[0] = 0;
    workspace.m_SideFlags[1] = 0;
    const StateConstant* current = StateAt(constant, runtimeState.m_CurrentStateIndex);
    if (current == nullptr)
    {
        for (uint32_t i = 0; i < runtimeState.m_MotionSetCount; ++i)
            SetAutoWeight(runtimeState, i, 0.0f);
        return;
    }
    output.m_Completed = false;
    output.m_StateStatus = StateMachineOutput::kNothingToReport;
    output.m_StartStatus = StateMachineOutput::kNothingToReport;
    output.m_InterruptionStatus = StateMachineOutput::kNothingToReport;

    // Has to precede the check for an empty side: until then input 0 still holds the state that
    // was left, and an interruption would count as one bound motion.
    if (runtimeState.m_CleanAfterTransition)
        FinishTransitionCleanup(constant, output, runtimeState);
    const bool currentSideEmpty =
        MotionSetCount(constant, runtimeState) > 0 && CountBoundMotions(output, runtimeState, 0, kCurrentSide) == 0;
    // During an interruption the current side holds the frozen pose, and rebinding would disturb
    // it.
    if (currentSideEmpty || (runtimeState.m_ResetPlayableGraph && !runtimeState.m_InInterruptedTransition))
        BindStateMotions(constant, input, output, runtimeState, kCurrentSide);
    for (uint32_t i = 0; i < MotionSetCount(constant, runtimeState); ++i)
        if (AnimationStateMachineMixerPlayable* mixer = MixerOf(output, i);
            mixer != nullptr && mixer->GetInputCount() >= 2)
        {
            // The current side starts with the full weight; BlendSides replaces this later if a
            // transition is running.
            mixer->SetInputWeight(0, 1.0f);
            mixer->SetInputWeight(1, 0.0f);
        }

    // Saved before UpdateState moves it on, because the search gets the time before the step as
    // well as the one after it.
    const float previousCurrentTime = runtimeState.m_CurrentStatePreviousTime;
    if (!runtimeState.m_InInterruptedTransition)
        UpdateState(constant, *current, input, output, runtimeState, workspace, kCurrentSide, false);
    else
    {
        // The frozen pose plays on the current side; only the current state's timing is kept.
        const float speed = ComputeStateSpeed(workspace, *current, input, runtimeState.m_CurrentStateSpeedModifier);
        runtimeState.m_CurrentStateDuration =
            speed == 0.0f ? kInfinity : runtimeState.m_NextStateBaseDuration / std::fabs(speed);
        output.m_StateStatus = StateMachineOutput::kEvaluated;
    }
    if (runtimeState.m_InTransition)
    {
        // Saved before a jump or the search can put another state in the next fields.
        runtimeState.m_InterruptedStateIndex = runtimeState.m_NextStateIndex;
        runtimeState.m_InterruptedStatePreviousTime = runtimeState.m_NextStatePreviousTime;
        runtimeState.m_InterruptedStateDuration = runtimeState.m_NextStateDuration;
        runtimeState.m_InterruptedStateSpeedModifier = runtimeState.m_NextStateSpeedModifier;
    }
    SetAutoWeights(constant, output, runtimeState);

    // A jump comes before the search, so no other transition can start in the same update.
    const bool jumpStarted = StartPendingJump(constant, input, output, runtimeState);
    if (input.m_BehaviourContext == nullptr)
        return;
    TransitionCheckResult fired;
    bool transitionStarted = false;
    // A transition started by a jump is not interrupted by the search, only by another jump.
    if (!jumpStarted && !runtimeState.m_InDynamicTransition)
    {
        transitionStarted =
            SearchForTransition(constant, input, output, runtimeState, workspace, previousCurrentTime, fired);
        // If the update was stopped during the search, nothing below may touch the runtime state
        // or the graph.
        if (IsStateMachineUpdateStopped(input))
            return;
    }
    // For a jump this is false, so its blend advances by a full step in its first update, unlike a
    // transition found by the search.
    fired.m_Fired = transitionStarted;

    if (output.m_Interrupted)
    {
        // The interruption word reports 26, the value a completion reports in the state word.
        output.m_InterruptionStatus = StateMachineOutput::kCompleted;
        // A further interruption keeps the pose already frozen. The motions must be counted before
        // the flag is set, since CountBoundMotions answers 1 for the current side afterwards.
        if (!runtimeState.m_InInterruptedTransition)
        {
            const uint8_t footIK = output.m_IKOnFeet ? 1 : 0;
            for (uint32_t i = 0; i < MotionSetCount(constant, runtimeState); ++i)
                if (AnimationStateMachineMixerPlayable* mixer = MixerOf(output, i))
                    mixer->BeginInterruption(footIK,
                                             CountBoundMotions(output, runtimeState, i, kCurrentSide) == 0 ? 1 : 0);
            runtimeState.m_InInterruptedTransition = true;
        }
        for (uint32_t i = 0; i < MotionSetCount(constant, runtimeState); ++i)
            if (AnimationStateMachineMixerPlayable* mixer = MixerOf(output, i))
                if (AnimationPlayable* pose = mixer->GetActiveInput())
                    pose->used = 1;
    }
    if (!runtimeState.m_InTransition)
        return;

    // A transition found by the search binds its destination too: the next side would stay
    // empty otherwise and the destination would only fade in after completing.
    if (jumpStarted || transitionStarted || runtimeState.m_ResetPlayableGraph)
        BindStateMotions(constant, input, output, runtimeState, kNextSide);
    // Cleared at the start of each update, so the flag marks the starting update alone.
    if (jumpStarted || transitionStarted)
        workspace.m_SideFlags[1] |= StateMachineWorkspace::kSideStateEntered;

    // Uses the current state's duration as computed earlier in this update.
    runtimeState.m_TransitionTime += TransitionIncrement(constant, input, runtimeState, fired);
    // Speeds, durations or a jump's times that are not finite end the transition rather than
    // blending by NaN.
    if (!std::isfinite(runtimeState.m_TransitionTime))
        runtimeState.m_TransitionTime = 1.0f;

    // Without a valid next state the blend still runs and can complete.
    const StateConstant* next = StateAt(constant, runtimeState.m_NextStateIndex);
    if (next != nullptr)
        UpdateState(constant, *next, input, output, runtimeState, workspace, kNextSide,
                    jumpStarted && runtimeState.m_InDynamicTransition);
    // Runs after the next side is bound and evaluated, and before completion, so a finishing
    // transition is still sampled with the next side at its full share.
    BlendSides(constant, output, runtimeState);

    if (runtimeState.m_TransitionTime >= 1.0f)
        CompleteTransitionState(output, runtimeState, workspace);
}
} // namespace vintral
