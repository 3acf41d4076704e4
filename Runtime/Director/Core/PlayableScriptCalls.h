#pragma once
// The calls into a script playable's managed behaviour, and the frame record they are given.
// Main thread: script playables are never prepared on job threads.
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/ScriptCallbackCache.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

class Playable;

enum ScriptFrameFlags : int32_t
{
    kScriptFrameEvaluatedByHand = 1,
    kScriptFrameTimeWasSet = 2,
    kScriptFrameLooped = 4,
    kScriptFrameHeldAtEnd = 8,
};

// The managed VorunEngine.Playables.FrameData.
struct ScriptFrameData
{
    uint64_t frameId;
    double deltaTime;
    float weight;
    float effectiveWeight;
    double effectiveParentDelay;
    float effectiveParentSpeed;
    float effectiveSpeed;
    int32_t flags;
};

ScriptFrameData ToScriptFrameData(const PlayableFrameData& frameData, const Playable& playable);
// For a visit: the delta time is the visit's local delta.
ScriptFrameData ToScriptFrameData(const PlayableVisitContext& context);

// Calls the method with the playable's handle, then the frame record and the player data when
// given, when the playable has callbacks and its class declares the method. A managed
// exception is logged and the caller goes on.
void InvokeScriptCallback(Playable& playable, ScriptCallback callback, const ScriptFrameData* frame = nullptr,
                          ScriptingObjectPtr playerData = nullptr, bool withPlayerData = false);
