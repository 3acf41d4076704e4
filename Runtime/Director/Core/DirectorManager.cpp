/*
 * Drives playable graphs through queued commands and per-phase lists. ProcessCommands moves graphs
 * between the playing and stopped lists and, when something relevant changed, RebuildLists derives
 * the job, main-thread and callback lists from the playing graphs. Each frame or fixed step first
 * stores its times in a sample, which EvaluatePhase then copies into the entries before evaluating
 * them. The phase lists hold plain graph pointers, so a command that deletes a graph must lead to
 * a rebuild before the next evaluation.
 */
#include "Runtime/Director/Core/DirectorManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Director/Core/ConnectionBufferPool.h"
#include "Runtime/Director/Core/DirectorAudioClock.h"
#include "Runtime/Director/Core/GraphCommandQueue.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
PlayableGraph* GraphOfElement(ListElement* element) { return static_cast<PlayableGraph*>(element); }

double DeltaOf(const PlayableGraph& graph, const DirectorTimeSample& sample)
{
    switch (graph.timeUpdateMode)
    {
    case kTimeUpdateAudioClock: return sample.audioDeltaTime;
    case kTimeUpdateGameTime: return sample.deltaTime;
    case kTimeUpdateUnscaledGameTime: return sample.unscaledDeltaTime;
    // Any other mode evaluates the graph without moving its time forward.
    default: return 0.0;
    }
}

uint64_t TickOf(const PlayableGraph& graph, const DirectorTimeSample& sample)
{
    // Every mode but the audio clock uses the game tick, even where DeltaOf returns 0.
    return graph.timeUpdateMode == kTimeUpdateAudioClock ? sample.audioTick : sample.gameTick;
}

void EvaluateEntry(DirectorEvaluationEntry& entry, bool onJobThread)
{
    PlayableGraph& graph = *entry.graph;
    graph.Evaluate(kEvaluateFrame, TickOf(graph, entry.sample), static_cast<int32_t>(entry.sample.sampleRate),
                   onJobThread, DeltaOf(graph, entry.sample));
}

// One job per graph of a job list; the entries stay put while the main thread waits.
void EvaluateJobEntry(void* userData, uint32_t index)
{
    EvaluateEntry(static_cast<DirectorEvaluationEntry*>(userData)[index], true);
}

void AdvanceFrameIds(dynamic_array<DirectorEvaluationEntry>& entries)
{
    for (DirectorEvaluationEntry& entry : entries)
        ++entry.graph->frameId;
}
} // namespace

DirectorManager::DirectorManager()
{
    // An empty head points at itself, which is the end condition of the list walks below.
    m_Playing.MakeEmptyHead();
    m_Stopped.MakeEmptyHead();
    m_DeferredQueue.reserve(10);
}

DirectorManager::~DirectorManager() = default;

DirectorManager& GetDirectorManager()
{
    static DirectorManager* director = VORUN_NEW(DirectorManager, kMemDirector)();
    return *director;
}

void DirectorManager::LinkStopped(PlayableGraph& graph) { m_Stopped.GetNext()->InsertBefore(graph); }

void DirectorManager::DestroyGraph(HPlayableGraph handle)
{
    PlayableGraph* graph = handle.Resolve();
    if (graph == nullptr)
        return;
    // The handle is cut off now although the graph lives on until ProcessCommands runs. A second
    // call with the same handle then finds nothing and queues no second destruction.
    graph->handleNode->target = nullptr;
    ++graph->handleNode->version;
    QueueGraphCommand(graph, kGraphCommandDestroy);
}

// Returns whether the phase lists have to be rebuilt. After a destroy command the graph reference
// is dead, so the caller must not use it again.
bool DirectorManager::ApplyCommand(PlayableGraph& graph, int32_t kind)
{
    ++graph.frameId;
    switch (kind)
    {
    case kGraphCommandPlay:
        graph.RemoveFromList();
        graph.Evaluate(kEvaluatePlay, 0, 0, false, 0.0);
        m_Playing.GetNext()->InsertBefore(graph);
        return true;
    case kGraphCommandStop:
        graph.RemoveFromList();
        graph.Evaluate(kEvaluateStop, 0, 0, false, 0.0);
        m_Stopped.GetNext()->InsertBefore(graph);
        return true;
    case kGraphCommandDestroy:
    {
        graph.RemoveFromList();
        graph.Evaluate(kEvaluateDestroy, 0, 0, false, 0.0);
        graph.DestroyContents();
        PlayableGraph* doomed = &graph;
        VORUN_DELETE(doomed, kMemDirector);
        // Forces the rebuild that drops list entries still pointing at the deleted graph.
        return true;
    }
    case kGraphCommandRefresh:
    {
        const bool before = graph.HasFlag(kGraphJobEvaluable);
        graph.SetFlag(kGraphJobEvaluable, graph.AllPlayablesEvaluateInJob());
        // A refresh that leaves the flag as it was costs no rebuild, because the graph stays in
        // the same list.
        return before != graph.HasFlag(kGraphJobEvaluable);
    }
    // Any other kind moves the graph to the main-thread list without asking its playables.
    default: graph.SetFlag(kGraphJobEvaluable, false); return true;
    }
}

void DirectorManager::ProcessCommands()
{
    // Evaluating a graph inside ApplyCommand may lead back here. The nested call returns, and
    // commands queued meanwhile are taken by the next pass of the outer one.
    if (m_ProcessingCommands)
        return;
    m_ProcessingCommands = true;
    bool changed = false;
    dynamic_array<GraphCommand*> commands(kMemTempAlloc);
    // The limit stops commands that keep queuing new ones from looping forever; whatever is queued
    // after the last pass waits for the next call.
    for (int32_t pass = 0; pass < kMaxCommandPasses; ++pass)
    {
        commands.clear();
        // The whole chain is collected before any command is freed, since stepping on needs the
        // command itself.
        for (GraphCommand* command = TakeGraphCommands(); command != nullptr; command = NextGraphCommand(command))
            commands.push_back(command);
        if (commands.empty())
            break;
        // The stack hands them out newest first; apply them in the order they were issued.
        for (size_t i = commands.size(); i-- > 0;)
        {
            // Graph and kind are copied out first because the command is freed before it is
            // applied.
            PlayableGraph* graph = commands[i]->graph;
            const int32_t kind = commands[i]->kind;
            FreeGraphCommand(commands[i]);
            // ApplyCommand stands on the left so that it still runs once changed is true.
            changed = ApplyCommand(*graph, kind) || changed;
        }
    }
    // One rebuild covers all passes, however many commands were applied.
    if (changed)
        RebuildLists();
    m_ProcessingCommands = false;
}

void DirectorManager::RebuildLists()
{
    for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
    {
        m_JobLists[phase].clear();
        m_MainThreadLists[phase].clear();
        m_CallbackLists[phase].clear();
    }
    dynamic_array<PlayableOutputCallbackRequest> requests(kMemTempAlloc);
    for (ListElement* element = m_Playing.GetNext(); element != &m_Playing; element = element->GetNext())
    {
        PlayableGraph* graph = GraphOfElement(element);
        // A graph with a phase outside the range is never evaluated by EvaluatePhase, yet its
        // outputs still register callbacks below.
        if (graph->updatePhase >= 0 && graph->updatePhase < kDirectorPhaseCount)
        {
            auto& list = graph->HasFlag(kGraphJobEvaluable) ? m_JobLists[graph->updatePhase]
                                                            : m_MainThreadLists[graph->updatePhase];
            // The sample is only a placeholder here; EvaluatePhase overwrites it before use.
            list.push_back({DirectorTimeSample(), graph});
        }
        ListElement& outputs = graph->GetOutputs();
        for (ListElement* out = outputs.GetNext(); out != &outputs; out = out->GetNext())
        {
            requests.clear();
            PlayableOutput* output = OutputOfElement(out);
            output->RegisterUpdateCallbacks(requests);
            for (const PlayableOutputCallbackRequest& request : requests)
            {
                if (request.phase < 0 || request.phase >= kDirectorPhaseCount)
                    continue;
                dynamic_array<DirectorCallbackEntry>& entries = m_CallbackLists[request.phase];
                DirectorCallbackEntry* found = nullptr;
                // Outputs that share a callback in a phase are gathered in one entry, so three
                // outputs with the same callback lead to one call with all three. The pointer
                // found is used right away, since a later emplace_back may move the entries.
                for (DirectorCallbackEntry& entry : entries)
                {
                    if (entry.callback == request.callback)
                    {
                        found = &entry;
                        break;
                    }
                }
                if (found == nullptr)
                {
                    entries.emplace_back();
                    found = &entries.back();
                    found->callback = request.callback;
                }
                found->outputs.push_back(output);
            }
        }
    }
}

void DirectorManager::EvaluatePhase(int32_t phase)
{
    // Phases 0 and 1 belong to the fixed step, the rest to the frame.
    const DirectorTimeSample& sample = phase <= 1 ? m_FixedSample : m_FrameSample;
    dynamic_array<DirectorEvaluationEntry>& jobs = m_JobLists[phase];
    for (DirectorEvaluationEntry& entry : jobs)
        entry.sample = sample;
    if (!jobs.empty())
    {
        JobFence fence;
        ScheduleParallelJob(fence, &EvaluateJobEntry, jobs.data(), static_cast<uint32_t>(jobs.size()), nullptr, 0);
        // Waiting here keeps the job entries in place while jobs read them, and ends all job
        // evaluation before the main-thread graphs start.
        CompleteFence(fence);
    }
    for (DirectorEvaluationEntry& entry : m_MainThreadLists[phase])
    {
        entry.sample = sample;
        EvaluateEntry(entry, false);
    }
    // Outputs follow only after the graphs of both lists are evaluated, and always on the calling
    // thread.
    for (DirectorEvaluationEntry& entry : m_JobLists[phase])
        entry.graph->EvaluateOutputsIfNeeded();
    for (DirectorEvaluationEntry& entry : m_MainThreadLists[phase])
        entry.graph->EvaluateOutputsIfNeeded();
}

void DirectorManager::RunPhaseCallbacks(int32_t phase)
{
    for (DirectorCallbackEntry& entry : m_CallbackLists[phase])
        if (entry.callback != nullptr)
            entry.callback(entry.outputs, phase);
}

void DirectorManager::SetPaused(bool paused)
{
    m_Paused = paused;
    for (ListElement* element = m_Playing.GetNext(); element != &m_Playing; element = element->GetNext())
    {
        ListElement& playables = GraphOfElement(element)->GetPlayables();
        for (ListElement* p = playables.GetNext(); p != &playables; p = p->GetNext())
            PlayableOfElement(p)->OnPlayerPause(paused);
    }
    // Clearing the audio state makes the next SampleAudioClock start from the current clock, so
    // the time spent paused is not taken for drift. Time scale and frame deltas are kept.
    if (!paused)
    {
        ResetAudioClockState(m_FrameSample);
        ResetAudioClockState(m_FixedSample);
    }
}

void DirectorManager::SampleFrameTime(float timeScale, float deltaTime, float unscaledDeltaTime, const IAudio* audio)
{
    PrewarmConnectionBuffers();
    m_FrameSample.timeScale = timeScale;
    m_FrameSample.deltaTime = deltaTime;
    m_FrameSample.unscaledDeltaTime = unscaledDeltaTime;
    // Reads the unscaled delta, so the times above must be stored first.
    SampleAudioClock(m_FrameSample, audio);
    for (int32_t phase = 2; phase < kDirectorPhaseCount; ++phase)
    {
        AdvanceFrameIds(m_JobLists[phase]);
        AdvanceFrameIds(m_MainThreadLists[phase]);
    }
}

void DirectorManager::SampleFixedTime(float timeScale, float fixedDeltaTime, float unscaledDeltaTime)
{
    m_FixedSample.timeScale = timeScale;
    m_FixedSample.deltaTime = fixedDeltaTime;
    m_FixedSample.unscaledDeltaTime = unscaledDeltaTime;
    // Fixed phases advance their frame ids here and not in SampleFrameTime, so several fixed steps
    // in one frame each count as a new one.
    for (int32_t phase = 0; phase < 2; ++phase)
    {
        AdvanceFrameIds(m_JobLists[phase]);
        AdvanceFrameIds(m_MainThreadLists[phase]);
    }
}

// Keeps the handle and not the pointer, so a graph destroyed before DeferredEvaluate is skipped
// there.
void DirectorManager::QueueDeferredEvaluation(HPlayableGraph graph) { m_DeferredQueue.push_back(graph); }

void DirectorManager::DeferredEvaluate()
{
    for (const HPlayableGraph& handle : m_DeferredQueue)
    {
        PlayableGraph* graph = handle.Resolve();
        // The request flag is checked again at this point, and the evaluation uses a delta of 0,
        // so it does not advance time.
        if (graph != nullptr && graph->HasFlag(kGraphEvaluateRequested))
            graph->EvaluateNow(0.0);
    }
    m_DeferredQueue.clear();
    ProcessCommands();
}

void DirectorManager::LateUpdate()
{
    for (ListElement* element = m_Playing.GetNext(); element != &m_Playing; element = element->GetNext())
        GraphOfElement(element)->PurgeDestroyedPlayables();
    // Runs after the walk because applying commands relinks or deletes graphs of the list being
    // walked.
    ProcessCommands();
}
