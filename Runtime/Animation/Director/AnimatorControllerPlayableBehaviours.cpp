// The controller playable's state machine behaviours: one instance per behaviour of the
// controller, the state messages each step leaves for the layers' states, and the sub-state
// machine messages the state machines send while they step. Main thread.
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/StateMachineBehaviourMessages.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// What a behaviour is given besides the state machines' own hide flags.
constexpr int32_t kBehaviourCloneHideFlags = 61;

// Gives null for an id that resolves to nothing as well as for an object of another kind, so
// callers test one pointer before they use it.
MonoBehaviour* ResolveScriptBehaviour(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->IsScriptBehaviourQuery() ? static_cast<MonoBehaviour*>(object) : nullptr;
}

// The animation module's script-cache callback tells each script class whether it carries
// "SharedBetweenAnimatorsAttribute".
bool IsSharedBetweenAnimators(const MonoBehaviour& behaviour)
{
    // A behaviour without a script cache counts as not shared.
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->HasSharedBetweenAnimatorsAttribute();
}

// What a state gets for each step in which it plays. Enter and Exit are added separately in
// LeaveStateMessages.
constexpr uint8_t kPlaying = kStateMessageUpdate | kStateMessageMove | kStateMessageIK;
} // namespace

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetBehaviourVectorDescription() const
{
    return m_Controller != nullptr ? &m_Controller->GetBehaviourVectorDescription() : nullptr;
}

// Fills m_BehaviourIds with one id per entry of the controller's list, in the same order: the
// entry's own id where it is shared or has no class, a clone's id otherwise. Returns true at once
// if the playable is not valid or the ids already exist, and false when the pass ends with no ids.
bool AnimatorControllerPlayable::InstantiateBehaviours()
{
    if (!IsValid() || !m_BehaviourIds.empty())
        return true;
    const dynamic_array<InstanceID>& behaviours = m_Controller->GetBehaviours();
    m_BehaviourIds.reserve(behaviours.size());
    EngineString className;
    // A clone's Awake can change the controller's list: its length is read again every step.
    for (size_t i = 0; i < behaviours.size(); ++i)
    {
        const InstanceID id = behaviours[i];
        MonoBehaviour* behaviour = ResolveScriptBehaviour(id);
        ScriptingClassPtr klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
        if (klass == nullptr)
        {
            // The entry keeps its place with its own id, so index i still means the same behaviour
            // in both lists.
            m_BehaviourIds.push_back(id);
            continue;
        }
        // Copied before the clone is made, because the error after the loop needs the name when no
        // behaviour is at hand any more.
        className = behaviour->GetScriptClassName();
        if (IsSharedBetweenAnimators(*behaviour))
        {
            m_BehaviourIds.push_back(id);
            continue;
        }
        Object* clone = CloneObject(*behaviour);
        // A failed clone still takes a place, as kInstanceIDNone. Skipping it would shift the ids
        // that follow.
        m_BehaviourIds.push_back(clone != nullptr && clone->IsScriptBehaviourQuery() ? clone->GetInstanceID()
                                                                                     : kInstanceIDNone);
        if (clone != nullptr)
            clone->SetHideFlags(kBehaviourCloneHideFlags);
    }
    // Ids without a controller list mean that an Awake emptied the list during the loop. With
    // three behaviours, if the second clone's Awake does so, the loop stops at i = 2 with two ids
    // gathered and a list of length 0.
    if (behaviours.empty() && !m_BehaviourIds.empty())
    {
        // This also empties m_BehaviourIds, so the return below gives false after the teardown.
        DestroyBehaviours();
        Unbind();
        DestroyInternalGraph();
        FreeControllerData();
        ErrorString(FormatString("An animator Reset was caused during %s::Awake. This will lead to undefined behaviour",
                                 className.c_str())
                        .c_str());
    }
    return !m_BehaviourIds.empty();
}

void AnimatorControllerPlayable::DestroyBehaviours()
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    // The member is empty before the first callback runs, so a nested call from OnDisable or
    // OnDestroy finds no ids and destroys nothing twice.
    ids.swap(m_BehaviourIds);
    for (const InstanceID id : ids)
    {
        MonoBehaviour* behaviour = ResolveScriptBehaviour(id);
        // The shared ones are the controller's own assets. A copy goes as a behaviour without a
        // game object is destroyed: its OnDisable and OnDestroy first, which may destroy it.
        if (behaviour == nullptr || IsSharedBetweenAnimators(*behaviour))
            continue;
        behaviour->OnBeforeDestroy();
        // The id is resolved again because the old pointer may dangle by now. It is only compared,
        // not read, until the lookup has given the same object.
        if (ResolveScriptBehaviour(id) == behaviour)
            DestroySingleObject(behaviour);
    }
}

void StateMachineBehaviourContext::SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t kind)
{
    SendStateMachineBehaviourMessage(*this, fullPathID, layerIndex, nullptr, kind);
}

// Slots are numbered like the states in GetStateInfo: 0 current, 1 next, 2 exit, 3 interrupted. A
// layer or slot out of range has no messages.
uint8_t AnimatorControllerPlayable::GetStateMessages(int32_t layer, int32_t slot) const
{
    if (layer < 0 || size_t(layer) >= m_StateMessages.size() || slot < 0 || slot >= kStateMessageSlots)
        return 0;
    return m_StateMessages[size_t(layer)].masks[slot];
}

// Takes the "before" picture that LeaveStateMessages compares with the live memory, so it has to
// run before the state machines step. It leaves the started flag alone.
void AnimatorControllerPlayable::RecordMachineStates()
{
    for (uint32_t i = 0; i < m_MachineStates.size() && i < m_ControllerConstant->m_StateMachineCount; ++i)
    {
        const vintral::StateMachineRuntimeState& memory = *m_ControllerMemory->m_StateMachineMemory[i];
        MachineStates& states = m_MachineStates[i];
        states.current = memory.m_CurrentStateIndex;
        states.next = memory.m_NextStateIndex;
        states.inTransition = memory.m_InTransition;
    }
}

// Compares the recorded states with the memory after the step. Say state 2 plays and a transition
// to 5 begins: slot 0 gets the playing messages, slot 1 those and Enter. When the transition ends,
// 5 is current and gets no second Enter, while 2 gets Exit through slot 2 if the memory names it
// as the exit state.
void AnimatorControllerPlayable::LeaveStateMessages()
{
    const vintral::ControllerConstant& constant = *m_ControllerConstant;
    for (uint32_t layer = 0; layer < m_StateMessages.size() && layer < constant.m_LayerCount; ++layer)
    {
        LayerStateMessages& messages = m_StateMessages[layer];
        // Messages last one step: the masks are cleared even for a layer that is skipped just
        // below.
        messages = LayerStateMessages();
        const uint32_t machine = constant.m_LayerArray[layer]->m_StateMachineIndex;
        if (machine >= m_MachineStates.size())
            continue;
        const MachineStates& before = m_MachineStates[machine];
        const vintral::StateMachineRuntimeState& memory = *m_ControllerMemory->m_StateMachineMemory[machine];
        // The recorded next index counts only if a transition was running, otherwise it describes
        // no playing state.
        const bool wasPlaying[2] = {true, before.inTransition};
        const uint32_t was[2] = {before.current, before.next};
        auto playedBefore = [&](uint32_t state)
        { return before.started && ((wasPlaying[0] && was[0] == state) || (wasPlaying[1] && was[1] == state)); };
        auto playsNow = [&](uint32_t state)
        { return memory.m_CurrentStateIndex == state || (memory.m_InTransition && memory.m_NextStateIndex == state); };

        messages.masks[0] = kPlaying | (playedBefore(memory.m_CurrentStateIndex) ? 0 : int(kStateMessageEnter));
        if (memory.m_InTransition)
        {
            // The next side is compared with the former next side alone, so a transition from
            // state 2 to itself still gives slot 1 an Enter.
            const bool sameNext = before.started && before.inTransition && before.next == memory.m_NextStateIndex;
            messages.masks[1] = kPlaying | (sameNext ? 0 : int(kStateMessageEnter));
        }
        // A state that stopped playing leaves through the slot that still describes it.
        for (int32_t side = 0; side < 2 && before.started; ++side)
        {
            // A state that merely moved from next to current, or still plays on the other side,
            // has not been left.
            if (!wasPlaying[side] || playsNow(was[side]))
                continue;
            if (memory.m_ExitStateIndex == was[side])
                messages.masks[2] |= kStateMessageExit;
            else if (memory.m_InterruptedStateIndex == was[side])
                messages.masks[3] |= kStateMessageExit;
        }
    }
    // Until this is set there is nothing to compare with: the first step gives Enter to the
    // playing states and Exit to none.
    for (MachineStates& states : m_MachineStates)
        states.started = true;
}
