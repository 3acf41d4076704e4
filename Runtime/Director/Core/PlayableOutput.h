#pragma once
// An output of a playable graph: its source playable is the root of what the graph evaluates for
// it. Subclasses say which playable kind they accept, what they do with the prepared tree and
// which update callbacks the director runs for them. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Director/Core/HPlayable.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstdint>

class Playable;
class PlayableGraph;
class PlayableOutput;

// Called once per phase with every output that asked for the callback in that phase.
using PlayableOutputUpdateCallback = void (*)(const dynamic_array<PlayableOutput*>& outputs, int32_t phase);

struct PlayableOutputCallbackRequest
{
    PlayableOutputUpdateCallback callback;
    int32_t phase;
};

class PlayableOutput : public ListElement
{
  public:
    PlayableOutput(int32_t nameHash, PlayableGraph* graph);
    virtual ~PlayableOutput();

    virtual void OnDestroy();
    virtual ScriptingClassPtr GetScriptClass() const;
    virtual bool IsOfClass(ScriptingClassPtr klass) const;
    virtual int32_t GetAcceptedKind() const = 0;
    virtual void RegisterUpdateCallbacks(dynamic_array<PlayableOutputCallbackRequest>& requests) = 0;
    // Refuses (false) a playable whose kind is neither "any" nor the accepted one.
    virtual bool SetSourcePlayable(Playable* playable);
    virtual void OnTargetDestroyed(void* object);
    virtual void SetSourceOutputPort(int32_t port);
    virtual void Evaluate() = 0;
    virtual void PrepareOutputFrame(PlayableFrameData& frameData);

    HPlayableOutput GetHandle();
    // The source while its handle is valid and it is not destroyed, else null.
    Playable* GetSourcePlayable() const;

    HandleNode* handleNode = nullptr;
    PlayableGraph* graph;
    HPlayable sourcePlayable = kNullPlayableHandle;
    float weight = 1.0f;
    uint64_t reserved0 = 0;
    int32_t nameHash;
    int32_t sourceOutputPort = -1;
    uint64_t reserved1 = 0;
    ScriptingGCHandle userData;
    bool needsEvaluate = false;
};
