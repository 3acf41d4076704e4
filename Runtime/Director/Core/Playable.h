#pragma once
// A node of a playable graph: weighted inputs from other playables, output ports feeding other
// playables, and a local time. Subclasses override the frame operations. Built and changed on
// the main thread; prepared on a job thread when its graph is job-evaluable.
#include "Runtime/Director/Core/HPlayable.h"
#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstdint>

class IAnimatedPropertyEvaluator;
class PlayableGraph;

enum PlayableFlags : uint32_t
{
    kPlayableDestroyed = 0x1,
    kPlayableTimeWasSet = 0x2,
    kPlayablePropagateSetTime = 0x4,
    kPlayableGraphStartSent = 0x8,
    kPlayableGraphStopSent = 0x10,
    kPlayableReachedDuration = 0x20,
    kPlayableAdvancedNormally = 0x40,
    kPlayableConnectionsChanged = 0x80,
    kPlayableLooped = 0x100,
    kPlayableHeldAtEnd = 0x200,
};

enum PlayableTimeWrapMode : int32_t
{
    kTimeWrapHold = 0,
    kTimeWrapLoop = 1,
    kTimeWrapClamp = 2,
};

// Accepted by every output.
inline constexpr int32_t kPlayableKindAny = 3;

class Playable : public ListElement
{
  public:
    explicit Playable(int32_t kind = 0);
    // A script playable: holds the behaviour object strongly, or, with only a class, an instance
    // of the class made without running a constructor; looks up the class's callbacks.
    Playable(ScriptingClassPtr scriptClass, ScriptingObjectPtr behaviourObject, int32_t kind);
    virtual ~Playable();

    virtual bool CanEvaluateInJob() const;
    virtual void SetInputCount(int32_t count);
    virtual void SetOutputCount(int32_t count);
    virtual void SetInputWeight(int32_t index, float weight);
    virtual float GetInputWeight(int32_t index) const;
    virtual void PrepareData(PlayableVisitContext& context);
    virtual void PrepareFrame(PlayableVisitContext& context);
    virtual void SetLeadTime(float leadTime);
    virtual float GetLeadTime() const;
    virtual void SetTime(double time);
    virtual double GetTime() const;
    virtual void BroadcastToInputs(void* first, void* second);
    virtual void ProcessFrame(PlayableVisitContext& context, void* outputUserData);
    // The managed class of the behaviour, else VorunEngine.Playables.Playable.
    virtual ScriptingClassPtr GetScriptClass() const;
    virtual bool IsOfClass(ScriptingClassPtr klass) const;
    virtual void OnPlayerPause(bool paused);
    virtual void OnPlayStateChanged(int32_t state);
    virtual void Destroy();
    // `delta` is the local delta, already scaled by the effective speed.
    virtual void AdvanceTime(double delta);
    virtual bool ConnectInput(Playable* source, int32_t inputPort, int32_t sourceOutputPort);
    virtual bool ConnectOutput(Playable* target, int32_t outputPort);
    virtual void DisconnectInput(int32_t index);
    virtual void DisconnectOutput(int32_t index);

    HPlayable GetHandle();
    // Graph start and stop alternate: each is delivered once until the other one was.
    void SendGraphStart();
    void SendGraphStop();

    int32_t GetInputCount() const { return static_cast<int32_t>(connections->inputs.size()); }
    int32_t GetOutputCount() const { return static_cast<int32_t>(connections->outputs.size()); }
    const PlayableInput& GetInput(int32_t index) const { return connections->inputs[index]; }
    Playable* GetOutput(int32_t index) const { return connections->outputs[index]; }
    bool HasFlag(uint32_t flag) const { return (flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }

    bool HasScriptCallbacks() const { return scriptCallbacksIndex > 0; }

    // What the frame walk reads of every playable comes first, so that a visit touches as few
    // cache lines as it can.
    PlayableConnections* connections;
    int64_t lastFrameId = -1;
    double delay = 0.0;
    double time = 0.0;
    double previousTime = 0.0;
    double duration;
    double speed = 1.0;
    uint32_t flags = kPlayableConnectionsChanged;
    int32_t timeWrapMode = kTimeWrapClamp;
    int32_t playState = kPlayStatePlaying;
    int32_t lastEffectivePlayState = -1;
    float leadTime = 0.0f;
    int16_t scriptCallbacksIndex = 0;
    int32_t kind;
    // Writes animated values into the behaviour object before each PrepareFrame.
    IAnimatedPropertyEvaluator* propertyEvaluator = nullptr;
    HandleNode* handleNode = nullptr;
    ScriptingGCHandle behaviour;
    PlayableGraph* graph = nullptr;
};
