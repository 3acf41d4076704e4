#include "Runtime/Director/Core/DirectorManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Director/Core/GraphCommandQueue.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"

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
    default: return 0.0;
    }
}

uint64_t TickOf(const PlayableGraph& graph, const DirectorTimeSample& sample)
{
    return graph.timeUpdateMode == kTimeUpdateAudioClock ? sample.audioTick : sample.gameTick;
}
} // namespace

DirectorManager::DirectorManager()
{
    m_Playing.MakeEmptyHead();
    m_Stopped.MakeEmptyHead();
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
    graph->handleNode->target = nullptr;
    ++graph->handleNode->version;
    QueueGraphCommand(graph, kGraphCommandDestroy);
}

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
        return true;
    }
    case kGraphCommandRefresh:
    {
        const bool before = graph.HasFlag(kGraphJobEvaluable);
        graph.SetFlag(kGraphJobEvaluable, graph.AllPlayablesEvaluateInJob());
        return before != graph.HasFlag(kGraphJobEvaluable);
    }
    default: graph.SetFlag(kGraphJobEvaluable, false); return true;
    }
}

void DirectorManager::ProcessCommands()
{
    if (m_ProcessingCommands)
        return;
    m_ProcessingCommands = true;
    bool changed = false;
    dynamic_array<GraphCommand*> commands(kMemTempAlloc);
    for (int32_t pass = 0; pass < kMaxCommandPasses; ++pass)
    {
        commands.clear();
        for (GraphCommand* command = TakeGraphCommands(); command != nullptr; command = NextGraphCommand(command))
            commands.push_back(command);
        if (commands.empty())
            break;
        // The stack hands them out newest first; apply them in the order they were issued.
        for (size_t i = commands.size(); i-- > 0;)
        {
            PlayableGraph* graph = commands[i]->graph;
            const int32_t kind = commands[i]->kind;
            FreeGraphCommand(commands[i]);
            changed = ApplyCommand(*graph, kind) || changed;
        }
    }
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
        if (graph->updatePhase >= 0 && graph->updatePhase < kDirectorPhaseCount)
        {
            auto& list = graph->HasFlag(kGraphJobEvaluable) ? m_JobLists[graph->updatePhase]
                                                            : m_MainThreadLists[graph->updatePhase];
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

void DirectorManager::EvaluateEntries(dynamic_array<DirectorEvaluationEntry>& entries, const DirectorTimeSample& sample,
                                      bool onJobThread)
{
    for (DirectorEvaluationEntry& entry : entries)
    {
        entry.sample = sample;
        PlayableGraph& graph = *entry.graph;
        graph.Evaluate(kEvaluateFrame, TickOf(graph, sample), static_cast<int32_t>(sample.sampleRate), onJobThread,
                       DeltaOf(graph, sample));
    }
}

void DirectorManager::EvaluatePhase(int32_t phase)
{
    const DirectorTimeSample& sample = phase <= 1 ? m_FixedSample : m_FrameSample;
    EvaluateEntries(m_JobLists[phase], sample, true);
    EvaluateEntries(m_MainThreadLists[phase], sample, false);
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

void DirectorManager::OnPlayerPause(bool paused)
{
    m_Paused = paused;
    for (ListElement* element = m_Playing.GetNext(); element != &m_Playing; element = element->GetNext())
    {
        ListElement& playables = GraphOfElement(element)->GetPlayables();
        for (ListElement* p = playables.GetNext(); p != &playables; p = p->GetNext())
            PlayableOfElement(p)->OnPlayerPause(paused);
    }
}
