// The Animator's state messages: what each controller playable's last step left for the states
// of its layers, delivered to the state machine behaviours of those states. Main thread, between
// the two halves of the update; the behaviours may not destroy objects at once meanwhile.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/StateMachineBehaviourMessages.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"

#include <algorithm>

bool Animator::SendStateMachineMessages(uint32_t mask, int32_t onlyLayer)
{
    if (!hasStateMachineBehaviours)
        return false;
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    CollectControllerPlayables(playables);
    dynamic_array<HPlayable> handles(kMemTempAlloc);
    for (AnimatorControllerPlayable* playable : playables)
        handles.push_back(playable->GetHandle());
    const uint32_t restrictions = SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy);
    bool delivered = false;
    // A behaviour can take the playables away: each is found again by its handle.
    for (const HPlayable& handle : handles)
    {
        auto* playable = dynamic_cast<AnimatorControllerPlayable*>(handle.Resolve());
        if (playable == nullptr || !playable->IsValid() || !playable->HasBehaviours())
            continue;
        // Every layer, or the one asked for.
        const int32_t layers = playable->GetLayerCount();
        const int32_t end = onlyLayer < 0 ? layers : std::min(onlyLayer + 1, layers);
        for (int32_t layer = std::max(onlyLayer, 0); layer < end; ++layer)
            for (int32_t slot = 0; slot < AnimatorControllerPlayable::kStateMessageSlots; ++slot)
            {
                const uint32_t pending = playable->GetStateMessages(layer, slot) & mask;
                // One message at a time, in the order of their ids.
                for (uint32_t id = kStateMessageEnter; id <= kStateMessageIK; id <<= 1)
                {
                    if ((pending & id) == 0 || avatarData.ready == 0 || handle.Resolve() != playable ||
                        !playable->IsValid())
                        continue;
                    AnimatorControllerPlayable::StateInfo state;
                    if (!playable->GetStateInfo(layer, slot, state))
                        continue;
                    delivered = SendStateMachineBehaviourMessage(playable->GetBehaviourContext(),
                                                                 uint32_t(state.fullPathID), layer, &state, id) ||
                                delivered;
                }
            }
    }
    SetExecutionRestrictions(restrictions);
    return delivered;
}
