/*
 * Turns the native frame data and a playable's flags into the record that scripts receive, and
 * calls a behaviour's methods through the director's callback cache.
 */
#include "Runtime/Director/Core/PlayableScriptCalls.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

ScriptFrameData ToScriptFrameData(const PlayableFrameData& frameData, const Playable& playable)
{
    int32_t flags = 0;
    if (frameData.evaluationType == kEvaluateByHand)
        flags |= kScriptFrameEvaluatedByHand;
    // The test is inverted: a missing normal-advance mark means a seek, so a playable with no
    // flags set reports kScriptFrameTimeWasSet.
    if (!playable.HasFlag(kPlayableAdvancedNormally))
        flags |= kScriptFrameTimeWasSet;
    if (playable.HasFlag(kPlayableLooped))
        flags |= kScriptFrameLooped;
    if (playable.HasFlag(kPlayableHeldAtEnd))
        flags |= kScriptFrameHeldAtEnd;
    return {frameData.frameId,
            frameData.deltaTime,
            frameData.weight,
            frameData.effectiveWeight,
            frameData.effectiveParentDelay,
            frameData.effectiveParentSpeed,
            frameData.effectiveSpeed,
            flags};
}

ScriptFrameData ToScriptFrameData(const PlayableVisitContext& context)
{
    ScriptFrameData data = ToScriptFrameData(*context.frameData, *context.playable);
    // The frame's own delta is replaced, so 0.5 for the frame and 0.125 for the visit gives 0.125.
    data.deltaTime = context.localDelta;
    return data;
}

void InvokeScriptCallback(Playable& playable, ScriptCallback callback, const ScriptFrameData* frame,
                          ScriptingObjectPtr playerData, bool withPlayerData)
{
    // An index of 0 or below means the playable has no callbacks to look up.
    if (playable.scriptCallbacksIndex <= 0)
        return;
    ScriptingMethodPtr method =
        GetDirectorManager().GetScriptCallbackCache().Fetch(playable.scriptCallbacksIndex).methods[callback];
    ScriptingObjectPtr target = playable.behaviour.Resolve();
    if (method == nullptr || target == nullptr)
        return;
    HPlayable handle = playable.GetHandle();
    // The argument list is given addresses, so the handle and this copy are locals that live until
    // Invoke returns.
    ScriptFrameData frameCopy = frame != nullptr ? *frame : ScriptFrameData{};
    ScriptingInvocation invocation(target, method);
    invocation.arguments.AddStruct(&handle);
    if (frame != nullptr)
        invocation.arguments.AddStruct(&frameCopy);
    // A separate flag lets a null player data object still be passed as an argument.
    if (withPlayerData)
        invocation.arguments.AddObject(playerData);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}
