// The controller playable's answers to scripts: parameter reads and writes in the state machine
// memory, layer and state queries, and go-to-state requests carried out at the next step.
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace
{
// Triggers are read and written through the bool calls, so a bool request accepts both types.
// Other types must match exactly: an int request on a float parameter fails.
bool TypeMatches(uint32_t requested, uint32_t stored)
{
    if (requested == vintral::kBoolType)
        return stored == vintral::kBoolType || stored == vintral::kTriggerType;
    return requested == stored;
}

// One specialization per value type, each bound to its own array. An index past that array's end
// gives null, which the readers and writers test.
template <typename T> T* ValueSlot(vintral::ValueArray& values, uint32_t index);
template <> float* ValueSlot<float>(vintral::ValueArray& values, uint32_t index)
{
    return index < values.m_FloatCount ? &values.m_FloatValues[index] : nullptr;
}
template <> int32_t* ValueSlot<int32_t>(vintral::ValueArray& values, uint32_t index)
{
    return index < values.m_IntCount ? &values.m_IntValues[index] : nullptr;
}
template <> bool* ValueSlot<bool>(vintral::ValueArray& values, uint32_t index)
{
    return index < values.m_BoolCount ? &values.m_BoolValues[index] : nullptr;
}

// Common shape for the four sets of state fields in the memory, so that GetStateInfo needs one
// path to fill its result.
struct StateSlot
{
    uint32_t index;
    float normalizedTime;
    float length;
    float speedMultiplier;
};
} // namespace

// Searches in order, so the first of two equal ids wins. It reads m_ControllerConstant unchecked:
// callers test IsValid first. The result points into the controller's own array, which
// WriteParameter relies on.
const vintral::ValueConstant* AnimatorControllerPlayable::FindParameter(uint32_t id) const
{
    const vintral::ValueArrayConstant* parameters = m_ControllerConstant->m_Values.Get();
    for (uint32_t i = 0; parameters != nullptr && i < parameters->m_Count; ++i)
        if (parameters->m_ValueArray[i].m_ID == id)
            return &parameters->m_ValueArray[i];
    return nullptr;
}

// Returns the parameter only if result is kParameterDone. Otherwise result tells which test
// failed, in the order validity, id, type.
const vintral::ValueConstant* AnimatorControllerPlayable::CheckParameter(uint32_t id, uint32_t type,
                                                                         int32_t& result) const
{
    result = kControllerNotValid;
    if (!IsValid())
        return nullptr;
    const vintral::ValueConstant* parameter = FindParameter(id);
    result = parameter == nullptr                   ? kParameterNotFound
             : TypeMatches(type, parameter->m_Type) ? kParameterDone
                                                    : kParameterWrongType;
    return result == kParameterDone ? parameter : nullptr;
}

template <typename T> int32_t AnimatorControllerPlayable::ReadParameter(uint32_t id, uint32_t type, T& value) const
{
    // Set first, so a failed read leaves 0 or false in the caller's variable instead of its old
    // content.
    value = T();
    int32_t result = 0;
    if (const vintral::ValueConstant* parameter = CheckParameter(id, type, result))
        if (const T* slot = ValueSlot<T>(*m_ControllerMemory->m_Values, parameter->m_Index))
            value = *slot;
    return result;
}

// Writes straight into the state machine memory, so a read right after it sees the new value.
template <typename T> int32_t AnimatorControllerPlayable::WriteParameter(uint32_t id, uint32_t type, T value)
{
    if (!IsValid())
        return kControllerNotValid;
    const vintral::ValueConstant* parameter = FindParameter(id);
    if (parameter == nullptr)
        return kParameterNotFound;
    // A parameter that a clip curve drives refuses every write, of whatever type.
    const auto index = size_t(parameter - m_ControllerConstant->m_Values->m_ValueArray.Get());
    if (index < m_ParameterValueIndex.size() && m_ParameterValueIndex[index] != -1)
        return kParameterDrivenByCurve;
    // Comes after the curve test, so SetInteger on a driven float reports kParameterDrivenByCurve
    // and not kParameterWrongType.
    if (!TypeMatches(type, parameter->m_Type))
        return kParameterWrongType;
    if (T* slot = ValueSlot<T>(*m_ControllerMemory->m_Values, parameter->m_Index))
        *slot = value;
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    return WriteParameter(id, vintral::kFloatType, value);
}
int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    return ReadParameter(id, vintral::kFloatType, value);
}
int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    return WriteParameter(id, vintral::kIntType, value);
}
int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    return ReadParameter(id, vintral::kIntType, value);
}
int32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    return WriteParameter(id, vintral::kBoolType, value);
}
// A trigger is stored as a bool, so setting it is writing true. The call works on a plain bool
// parameter as well.
int32_t AnimatorControllerPlayable::SetTrigger(uint32_t id) { return SetBool(id, true); }
int32_t AnimatorControllerPlayable::ResetTrigger(uint32_t id) { return SetBool(id, false); }
int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    return ReadParameter(id, vintral::kBoolType, value);
}

// Used by the queries that warn about a bad layer. A playable that is not valid answers false
// without a warning.
bool AnimatorControllerPlayable::ValidateLayerIndex(int32_t layer) const
{
    if (!IsValid())
        return false;
    if (layer >= 0 && uint32_t(layer) < m_ControllerConstant->m_LayerCount)
        return true;
    WarningStringObject(FormatString("Invalid Layer Index '%d'", layer).c_str(),
                        m_Controller != nullptr ? m_Controller->GetInstanceID() : kInstanceIDNone);
    return false;
}

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return IsValid() ? int32_t(m_ControllerConstant->m_LayerCount) : 0;
}

// Checks the range itself and stays silent, unlike ValidateLayerIndex.
bool AnimatorControllerPlayable::HasIKPass(int32_t layer) const
{
    if (!IsValid() || layer < 0 || uint32_t(layer) >= m_ControllerConstant->m_LayerCount)
        return false;
    const vintral::LayerConstant* constant = m_ControllerConstant->m_LayerArray[uint32_t(layer)].Get();
    return constant != nullptr && constant->m_IKPass;
}

// Goes from the layer to its state machine, since the two are numbered separately and several
// layers can name one machine. Gives null without a warning for a bad layer or machine index.
const vintral::StateMachineConstant* AnimatorControllerPlayable::GetStateMachineConstant(int32_t layer) const
{
    if (!IsValid() || layer < 0 || uint32_t(layer) >= m_ControllerConstant->m_LayerCount)
        return nullptr;
    const uint32_t machine = m_ControllerConstant->m_LayerArray[uint32_t(layer)]->m_StateMachineIndex;
    return machine < m_ControllerConstant->m_StateMachineCount
               ? m_ControllerConstant->m_StateMachineArray[machine].Get()
               : nullptr;
}

// The constant lookup does the validity and range checks for both arrays, so the indexing below
// needs none. The result is the live record, not a copy, and changes with the next step.
const vintral::StateMachineRuntimeState* AnimatorControllerPlayable::GetStateMachineMemory(int32_t layer) const
{
    if (GetStateMachineConstant(layer) == nullptr)
        return nullptr;
    const uint32_t machine = m_ControllerConstant->m_LayerArray[uint32_t(layer)]->m_StateMachineIndex;
    return m_ControllerMemory->m_StateMachineMemory[machine].Get();
}

bool AnimatorControllerPlayable::IsInTransition(int32_t layer) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const vintral::StateMachineRuntimeState* memory = GetStateMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

// The argument which picks 0 current, 1 next, 2 exit or 3 interrupted. When the result is false,
// out has not been written.
bool AnimatorControllerPlayable::GetStateInfo(int32_t layer, int32_t which, StateInfo& out) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const vintral::StateMachineConstant* machine = GetStateMachineConstant(layer);
    const vintral::StateMachineRuntimeState* memory = GetStateMachineMemory(layer);
    if (machine == nullptr || memory == nullptr)
        return false;
    StateSlot slot;
    switch (which)
    {
    case 0:
        slot = {memory->m_CurrentStateIndex, memory->m_CurrentStatePreviousTime, memory->m_CurrentStateDuration,
                memory->m_CurrentStateSpeedModifier};
        break;
    case 1:
        // Outside a transition the next fields describe no playing state, so they are not
        // reported.
        if (!memory->m_InTransition)
            return false;
        slot = {memory->m_NextStateIndex, memory->m_NextStatePreviousTime, memory->m_NextStateDuration,
                memory->m_NextStateSpeedModifier};
        break;
    case 2:
        slot = {memory->m_ExitStateIndex, memory->m_ExitStatePreviousTime, memory->m_ExitStateDuration,
                memory->m_ExitStateSpeedModifier};
        break;
    case 3:
        slot = {memory->m_InterruptedStateIndex, memory->m_InterruptedStatePreviousTime,
                memory->m_InterruptedStateDuration, memory->m_InterruptedStateSpeedModifier};
        break;
    default: return false;
    }
    // A slot can hold an index outside the state table when there is no state to describe. Testing
    // it here covers all four cases before the table is read.
    if (slot.index >= machine->m_StateConstantCount)
        return false;
    const vintral::StateConstant& state = *machine->m_StateConstantArray[slot.index];
    out.nameID = int32_t(state.m_NameID);
    out.pathID = int32_t(state.m_PathID);
    out.fullPathID = int32_t(state.m_FullPathID);
    out.normalizedTime = slot.normalizedTime;
    out.length = slot.length;
    // The speed comes from the state's constant data, while the multiplier is the runtime value
    // kept with the slot.
    out.speed = state.m_Speed;
    out.speedMultiplier = slot.speedMultiplier;
    out.tagID = int32_t(state.m_TagID);
    out.loop = state.m_Loop ? 1 : 0;
    return true;
}

// Only leaves a request: the current state does not change within this call. True means the
// request was stored, or that the state already plays and nothing was needed. A later call for the
// same layer overwrites a request still waiting.
bool AnimatorControllerPlayable::GotoState(int32_t layer, uint32_t stateId, bool fixedTime, float time, float value3,
                                           float value4)
{
    if (!IsValid())
        return false;
    const vintral::ControllerConstant& constant = *m_ControllerConstant;
    const InstanceID context = m_Controller->GetInstanceID();
    // Layer -1 asks for a search: the first layer whose state machine knows the id is taken. Id 0
    // skips the search and goes to layer 0.
    if (layer == -1)
    {
        if (stateId == 0)
            layer = 0;
        for (uint32_t i = 0; layer == -1 && i < constant.m_LayerCount; ++i)
        {
            const vintral::LayerConstant& candidate = *constant.m_LayerArray[i];
            // Layers with a nonzero motion set are passed over, because a request to one of them
            // is refused further down.
            if (candidate.m_StateMachineMotionSetIndex != 0 ||
                candidate.m_StateMachineIndex >= constant.m_StateMachineCount)
                continue;
            // Name, path or full-path id.
            if (vintral::FindStateIndexByID(*constant.m_StateMachineArray[candidate.m_StateMachineIndex], stateId) >= 0)
                layer = int32_t(i);
        }
        // The layer stays -1 here, so ValidateLayerIndex below adds its own warning and ends the
        // call.
        if (layer == -1)
            WarningStringObject("Animator.GotoState: State could not be found", context);
    }
    if (!ValidateLayerIndex(layer))
        return false;
    const vintral::LayerConstant& target = *constant.m_LayerArray[uint32_t(layer)];
    // Reached for a layer that the caller named. Such a layer uses another motion set of a state
    // machine, so it takes no requests of its own.
    if (target.m_StateMachineMotionSetIndex != 0)
    {
        WarningStringObject("Calling Animator.GotoState on Synchronize layer", context);
        return false;
    }
    if (target.m_StateMachineIndex >= constant.m_StateMachineCount)
    {
        WarningStringObject("Animator.GotoState: Cannot find statemachine", context);
        return false;
    }
    const vintral::StateMachineConstant& machine = *constant.m_StateMachineArray[target.m_StateMachineIndex];
    vintral::StateMachineRuntimeState& memory = *m_ControllerMemory->m_StateMachineMemory[target.m_StateMachineIndex];
    // Negative infinity stands for "no time given". If the asked state is already current and no
    // transition runs, it plays on undisturbed; in other cases it starts at 0. An explicit time of
    // 0 does not take this path, so it restarts the current state.
    if (std::isinf(time) && time < 0.0f)
    {
        if (!memory.m_InTransition && memory.m_CurrentStateIndex < machine.m_StateConstantCount)
        {
            const vintral::StateConstant& current = *machine.m_StateConstantArray[memory.m_CurrentStateIndex];
            if (stateId == current.m_NameID || stateId == current.m_PathID || stateId == current.m_FullPathID)
                return true;
        }
        time = 0.0f;
    }
    memory.m_ActiveGotoState = true;
    // Requests are indexed by layer and the memory by state machine. With layer 2 on machine 1,
    // the flag is set in memory 1 and the request goes to entry 2.
    vintral::StateJumpRecord& request = m_ControllerInput->m_Jumps[uint32_t(layer)];
    request.m_StateID = stateId;
    request.m_FixedTimeFlag = fixedTime;
    // Just one of the two time fields carries the value: a fixed time of 1.5 gives m_FixedTime 1.5
    // and m_NormalizedTime 0, and the flag tells which one counts.
    request.m_NormalizedTime = fixedTime ? 0.0f : time;
    request.m_FixedTime = fixedTime ? time : 0.0f;
    request.m_TransitionDuration = value3;
    request.m_TransitionTime = value4;
    return true;
}
