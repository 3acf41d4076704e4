/*
 * Delivers state and sub-state machine messages to the script behaviours attached to a state.
 * Registration ties each message name to a slot of the script cache, together with a check of the
 * method's parameter types. Sending finds the range of behaviours for a key and layer, resolves
 * each to an enabled script instance, takes the method from its slot and invokes it. Both halves
 * use the same slot table, so registration has to come before the first send. Script code may
 * leave the sender invalid, which ends the delivery.
 */
#include "Runtime/Animation/Director/StateMachineBehaviourMessages.h"

#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Assets/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptCacheMessages.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
struct MessageSlot
{
    uint32_t id;
    uint32_t slot;
    const char* name;
};

// The ids of the state messages must stay below kStateMachineMessageEnter, since registration
// picks the parameter check by that comparison. The slot numbers are also the ones given to
// GetMethod when a message is sent.
constexpr MessageSlot kMessageSlots[] = {
    {kStateMessageEnter, 22, "OnStateEnter"},
    {kStateMessageExit, 23, "OnStateExit"},
    {kStateMessageUpdate, 24, "OnStateUpdate"},
    {kStateMessageMove, 25, "OnStateMove"},
    {kStateMessageIK, 26, "OnStateIK"},
    {kStateMachineMessageEnter, 27, "OnStateMachineEnter"},
    {kStateMachineMessageExit, 28, "OnStateMachineExit"},
};

// With `count` or one more parameters a method takes exactly the leading types of `expected`
// (the last entry being the controller playable); other counts pass unchecked.
ScriptingMethodPtr CheckParameterTypes(ScriptingMethodPtr method, const ScriptingClassPtr* expected, int32_t count)
{
    const int32_t taken = ScriptingMethodGetParamCount(method);
    if (taken != count && taken != count + 1)
        return method;
    for (int32_t i = 0; i < taken; ++i)
    {
        // With a count of 2 and three parameters, parameters 0 and 1 are compared with the leading
        // types and parameter 2 with expected[2], the controller playable.
        const ScriptingClassPtr wanted = i < count ? expected[i] : expected[count];
        // A class that could not be looked up matches nothing, so the method is refused with null.
        if (wanted == nullptr || ScriptingClassFromType(ScriptingMethodGetParamType(method, i)) != wanted)
            return nullptr;
    }
    return method;
}

ScriptingClassPtr Int32Class() { return ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32"); }

// The state messages take (Animator, AnimatorStateInfo, int), the sub-state machine messages
// (Animator, int); either may take the controller playable as well.
ScriptingMethodPtr CheckStateMessage(ScriptingMethodPtr method, ScriptingClassPtr, const Object*)
{
    const AnimationScriptingClasses& classes = *GetAnimationScriptingClasses();
    const ScriptingClassPtr expected[] = {classes.Animator, classes.AnimatorStateInfo, Int32Class(),
                                          classes.AnimatorControllerPlayable};
    return CheckParameterTypes(method, expected, 3);
}

ScriptingMethodPtr CheckStateMachineMessage(ScriptingMethodPtr method, ScriptingClassPtr, const Object*)
{
    const AnimationScriptingClasses& classes = *GetAnimationScriptingClasses();
    const ScriptingClassPtr expected[] = {classes.Animator, Int32Class(), classes.AnimatorControllerPlayable};
    return CheckParameterTypes(method, expected, 2);
}

const MessageSlot* FindSlot(uint32_t messageId)
{
    for (const MessageSlot& slot : kMessageSlots)
        if (slot.id == messageId)
            return &slot;
    return nullptr;
}

// The range of the description's indices for {key, layer}; the ranges are sorted by both.
bool FindRange(const StateMachineBehaviourVectorDescription& description, uint32_t key, int32_t layer,
               StateRange& range)
{
    const auto& ranges = description.m_StateMachineBehaviourRanges;
    // The state id decides first and the layer second, so {5, 1} comes before {7, 0}. The binary
    // search needs the ranges in just this order.
    const auto less = [](const StateBehaviourRange& entry, const StateKey& wanted)
    {
        return entry.first.m_StateID != wanted.m_StateID ? entry.first.m_StateID < wanted.m_StateID
                                                         : entry.first.m_LayerIndex < wanted.m_LayerIndex;
    };
    const StateKey wanted{key, layer};
    const auto found = std::lower_bound(ranges.begin(), ranges.end(), wanted, less);
    // lower_bound gives the first entry not below the wanted key, which may belong to another
    // state or layer, so both parts are compared again. The output is written only on success.
    if (found == ranges.end() || found->first.m_StateID != key || found->first.m_LayerIndex != layer)
        return false;
    range = found->second;
    return true;
}

Managed::VorunEngine::AnimatorStateInfo ManagedStateInfo(const AnimatorControllerPlayable::StateInfo& state)
{
    // The values are matched by position, so their order must follow the fields of the managed
    // struct.
    return {state.nameID, state.pathID,          state.fullPathID, state.normalizedTime, state.length,
            state.speed,  state.speedMultiplier, state.tagID,      int32_t(state.loop)};
}
} // namespace

void RegisterStateMachineBehaviourMessages()
{
    for (const MessageSlot& slot : kMessageSlots)
        RegisterScriptCacheMessage(
            slot.slot, slot.id < kStateMachineMessageEnter ? &CheckStateMessage : &CheckStateMachineMessage, slot.name);
}

// The state pointer also selects the argument list: with it a method gets the animator, the state
// info and the layer, and with null the animator and the key. The result is true when at least one
// method ran without an exception.
bool SendStateMachineBehaviourMessage(const StateMachineBehaviourContext& context, uint32_t key, int32_t layer,
                                      const AnimatorControllerPlayable::StateInfo* state, uint32_t messageId)
{
    const IStateMachineBehaviourSender& sender = *context.sender;
    const StateMachineBehaviourVectorDescription* description = sender.GetBehaviourVectorDescription();
    StateRange range;
    if (description == nullptr || !sender.HasBehaviours() || !FindRange(*description, key, layer, range))
        return false;
    const MessageSlot* slot = FindSlot(messageId);
    Managed::VorunEngine::AnimatorStateInfo info{};
    if (state != nullptr)
        info = ManagedStateInfo(*state);
    const int32_t baseCount = state != nullptr ? 3 : 2;
    bool delivered = false;
    // Validity is asked again before each behaviour, because the one called before it ran script
    // code.
    for (uint32_t i = 0; i < range.m_Count && sender.IsValid(); ++i)
    {
        const auto& indices = description->m_StateMachineBehaviourIndices;
        // There are two lookups, both bounds-checked: a range that starts at 4 with a count of 2
        // reads indices 4 and 5, and the values there pick the behaviour ids. An entry out of
        // bounds is skipped.
        const size_t at = size_t(range.m_StartIndex) + i;
        const dynamic_array<InstanceID>& ids = sender.GetBehaviourIds();
        if (at >= indices.size() || indices[at] >= ids.size())
            continue;
        Object* object = ResolvePPtr(ids[indices[at]]);
        MonoBehaviour* behaviour =
            object != nullptr && object->IsScriptBehaviourQuery() ? static_cast<MonoBehaviour*>(object) : nullptr;
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        // The instance is null whenever the behaviour is null, so GetEnabled is reached only with
        // a behaviour.
        if (instance == nullptr || !behaviour->GetEnabled())
            continue;
        // An unknown id is reported once for each enabled behaviour in the range, and not at all
        // when the range has none.
        if (slot == nullptr)
        {
            WarningStringObject(FormatString("Unknow Message ID: %x", messageId).c_str(), behaviour->GetInstanceID());
            continue;
        }
        ScriptingMethodPtr method = behaviour->GetMethod(slot->slot);
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(instance, method);
        invocation.logContext = behaviour->GetInstanceID();
        invocation.arguments.AddObject(ScriptingWrapperForObject(ResolvePPtr(context.animator)));
        if (state != nullptr)
        {
            invocation.arguments.AddStruct(&info);
            invocation.arguments.AddInt(layer);
        }
        else
            invocation.arguments.AddInt(int32_t(key));
        HPlayable handle = context.playable->GetHandle();
        // Only a method with one extra parameter gets the handle, that is 4 parameters for a state
        // message or 3 for a sub-state machine message. It is passed by address, so the local has
        // to live until Invoke.
        if (ScriptingMethodGetParamCount(method) == baseCount + 1)
            invocation.arguments.AddStruct(&handle);
        ScriptingObjectPtr exception = nullptr;
        // The exception is taken per call, so the loop goes on to the next behaviour and an
        // earlier success still counts.
        invocation.Invoke(&exception);
        delivered = delivered || exception == nullptr;
    }
    return delivered;
}
