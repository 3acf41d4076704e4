#pragma once
// The director: keeps every playable graph in a playing or a stopped list, applies the queued
// graph commands, and evaluates the playing graphs in the update phase each asks for, then runs
// the outputs' update callbacks grouped per phase and callback. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Director/Core/ScriptCallbackCache.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstdint>
#include <type_traits>

class IAudio;
class PlayableGraph;

inline constexpr int32_t kDirectorPhaseCount = 7;
inline constexpr int32_t kMaxCommandPasses = 10;

struct DirectorTimeSample
{
    float timeScale = 1.0f;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float audioDeltaTime = 0.0f;
    uint64_t audioTick = 0;
    double audioTickFraction = 0.0;
    double drift = 0.0;
    uint64_t gameTick = 0;
    double gameTickFraction = 0.0;
    uint32_t sampleRate = 0;
    uint32_t bufferSize = 0;
    uint64_t lastAudioClock = 0;
};

struct DirectorEvaluationEntry
{
    DirectorTimeSample sample;
    PlayableGraph* graph;
};

struct DirectorCallbackEntry
{
    // Its array owns a heap block and moves as raw memory.
    using is_trivially_relocatable = std::true_type;

    PlayableOutputUpdateCallback callback;
    dynamic_array<PlayableOutput*> outputs{kMemDirector};
};

class DirectorManager
{
  public:
    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    void LinkStopped(PlayableGraph& graph);
    // Makes the handle invalid at once and queues the graph's destruction.
    void DestroyGraph(HPlayableGraph handle);

    void ProcessCommands();
    void RebuildLists();
    void EvaluatePhase(int32_t phase);
    void RunPhaseCallbacks(int32_t phase);
    // The player's pause and resume, whether or not it is announced: every playing graph's
    // playables hear it; resuming starts the clock samples afresh.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    // Once per frame: pre-warms the connection buffers, takes the frame's times and the audio
    // clock, and advances the frame id of every graph listed for phases 2 to 6.
    void SampleFrameTime(float timeScale, float deltaTime, float unscaledDeltaTime, const IAudio* audio);
    // Once per fixed step; phases 0 and 1.
    void SampleFixedTime(float timeScale, float fixedDeltaTime, float unscaledDeltaTime);
    // Evaluates the queued graphs that asked for it, then processes commands.
    void DeferredEvaluate();
    // Purges the playing graphs' destroyed playables, then processes commands.
    void LateUpdate();
    void QueueDeferredEvaluation(HPlayableGraph graph);
    ScriptCallbackCache& GetScriptCallbackCache() { return m_ScriptCallbacks; }
    void ClearScriptCallbackCache() { m_ScriptCallbacks.Clear(); }

    DirectorTimeSample& GetFrameSample() { return m_FrameSample; }
    DirectorTimeSample& GetFixedSample() { return m_FixedSample; }
    ListElement& GetPlayingGraphs() { return m_Playing; }
    ListElement& GetStoppedGraphs() { return m_Stopped; }
    const dynamic_array<DirectorEvaluationEntry>& GetJobList(int32_t phase) const { return m_JobLists[phase]; }
    const dynamic_array<DirectorEvaluationEntry>& GetMainThreadList(int32_t phase) const
    {
        return m_MainThreadLists[phase];
    }

  private:
    bool ApplyCommand(PlayableGraph& graph, int32_t kind);

    DirectorTimeSample m_FrameSample;
    DirectorTimeSample m_FixedSample;
    dynamic_array<DirectorEvaluationEntry> m_JobLists[kDirectorPhaseCount];
    dynamic_array<DirectorEvaluationEntry> m_MainThreadLists[kDirectorPhaseCount];
    dynamic_array<DirectorCallbackEntry> m_CallbackLists[kDirectorPhaseCount];
    ScriptCallbackCache m_ScriptCallbacks;
    ListElement m_Playing;
    ListElement m_Stopped;
    dynamic_array<HPlayableGraph> m_DeferredQueue{kMemDirector};
    bool m_Paused = false;
    bool m_ProcessingCommands = false;
};

// The single instance, created on first use.
DirectorManager& GetDirectorManager();
