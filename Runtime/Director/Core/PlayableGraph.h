#pragma once
// A playable graph: owns its playables and outputs, and is evaluated once per frame by the
// director while playing. Building, commands, destruction and purging run on the main thread;
// Evaluate may run on a job thread for a job-evaluable graph.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Director/Core/HPlayable.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstdint>

class Playable;
class PlayableOutput;
struct PlayableFrameData;

enum PlayableGraphFlags : uint8_t
{
    kGraphPlaying = 0x1,
    kGraphEvaluateRequested = 0x2,
    kGraphJobEvaluable = 0x4,
};

enum DirectorTimeUpdateMode : int32_t
{
    kTimeUpdateAudioClock = 0,
    kTimeUpdateGameTime = 1,
    kTimeUpdateUnscaledGameTime = 2,
    kTimeUpdateManual = 3,
};

class PlayableGraph : public ListElement
{
  public:
    explicit PlayableGraph(const char* name);
    ~PlayableGraph();
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    // A new graph in the director's stopped list.
    static PlayableGraph* Create(const char* name);

    void AddPlayable(Playable* playable);
    // The creator links a new output with this.
    void AddOutput(PlayableOutput* output);
    HPlayableGraph GetHandle();

    // The edge from source to target; true also when the target is null (nothing happens).
    bool Connect(Playable* source, Playable* target, int32_t sourcePort, int32_t targetPort);
    void Disconnect(Playable* playable, int32_t inputIndex);
    void DisconnectAllInputs(Playable* playable);
    void DisconnectAllOutputs(Playable* playable);

    void Play();
    void Stop();
    void SetTimeUpdateMode(int32_t mode);
    // Ignored while playing.
    void SetUpdatePhase(int32_t phase);
    void RefreshJobEvaluable();
    void DisallowJobEvaluation();
    // True when every playable may be prepared on a job thread.
    bool AllPlayablesEvaluateInJob() const;

    void DestroyPlayable(HPlayable handle);
    void DestroySubgraph(HPlayable handle);
    void PurgeDestroyedPlayables();
    // The contents of a graph that the director destroys: playables, purge, outputs.
    void DestroyContents();

    // Prepares every output (evaluation types in PlayableFrameData.h).
    void Evaluate(int32_t evaluationType, uint64_t audioTick, int32_t sampleRate, bool onJobThread, double deltaTime);
    // An evaluation by hand, with the outputs' update callbacks, as one step.
    void EvaluateNow(double deltaTime);
    // Evaluates the outputs whose prepared tree changed; main thread.
    void EvaluateOutputsIfNeeded();

    bool HasFlag(uint8_t flag) const { return (flags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on) { flags = static_cast<uint8_t>(on ? flags | flag : flags & ~flag); }

    ListElement& GetPlayables() { return playables; }
    ListElement& GetOutputs() { return outputs; }

    HandleNode* handleNode = nullptr;
    int32_t timeUpdateMode = kTimeUpdateAudioClock;
    uint64_t frameId = 0xDEADBEEF;
    int32_t updatePhase = 2;
    int32_t playableCount = 0;
    double lastDeltaTime = 0.0;
    dynamic_array<HPlayable> destroyedPlayables{kMemDirector};
    uint8_t flags = kGraphJobEvaluable;
    uint8_t evaluating = 0;
    EngineString name;

  private:
    void EvaluateOutput(PlayableOutput& output, PlayableFrameData& frameData);
    void DestroySubgraphWalk(Playable& playable);

    ListElement playables;
    ListElement outputs;
};

// The playable or output of a list element of the graph's lists.
Playable* PlayableOfElement(ListElement* element);
PlayableOutput* OutputOfElement(ListElement* element);
