// The Animator's animation events: each clip its outputs evaluated this frame fires the events of
// the window it played through, with the state and clip it played for. The states are gathered by
// the first half's job; the events fire on the main thread, between the two halves of the update.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorOutputEvaluation.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationEventDelivery.h"
#include "Runtime/Animation/Director/AnimationClipState.h"

void Animator::GatherClipStates(AnimatorJobRecord& record)
{
    // The list being fired stays as it is.
    if ((guardFlags & kGuardEvents) != 0)
        return;
    record.clipStates.clear();
    if (!fireEvents)
        return;
    // The output weights do not scale the states: each output plays its clips whole.
    for (const AnimatorOutputEntry& entry : record.outputs)
        if (auto* playable = dynamic_cast<AnimationPlayable*>(entry.source.Resolve()))
            playable->GatherClipStates(record.clipStates, 1.0f);
}

void Animator::FireAnimationEvents(AnimatorJobRecord& record)
{
    // An event's script may evaluate the Animator again.
    if ((guardFlags & kGuardEvents) != 0 || !fireEvents)
        return;
    guardFlags |= kGuardEvents;
    for (const ClipState& state : record.clipStates)
    {
        // A script may have torn the Animator down.
        if (avatarData.ready == 0)
            break;
        if (state.clip == nullptr)
            continue;
        AnimationClipEventWindow window;
        window.from = state.previousTime;
        window.to = state.currentTime;
        window.stateInfo = {state.stateIds[0],   state.stateIds[1],   state.stateIds[2],
                            state.stateSpeed[0], state.stateSpeed[1], state.stateSpeed[2],
                            state.stateSpeed[3], state.stateIds[3],   state.stateLoop};
        window.clipInfo = {state.clipInstanceId, state.weight};
        window.speed = state.speed;
        // Off when the state left exactly at a cycle end: the next cycle's start is not played.
        window.fireEventsAtZeroInLastLoop = state.reachesCycleEnd != 0;
        state.clip->FireAnimationEvents(window, &FireAnimationEvent, this);
    }
    record.clipStates.clear();
    guardFlags &= ~kGuardEvents;
}
