/*
 * Keeps the structure and lifetime of a graph: the edges between playables, the play state, and
 * destruction in two stages. An edge is stored at both ends, as an input of the target and an
 * output port of the source, so Connect and Disconnect change both. Play and Stop set the playing
 * flag at once and leave the director's part to queued commands. Destroying a playable cuts its
 * edges, marks it and lists its handle; the object itself is deleted later, in
 * PurgeDestroyedPlayables.
 */
#include "Runtime/Director/Core/PlayableGraph.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/GraphCommandQueue.h"
#include "Runtime/Director/Core/HandleNodePool.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

Playable* PlayableOfElement(ListElement* element) { return static_cast<Playable*>(element); }
PlayableOutput* OutputOfElement(ListElement* element) { return static_cast<PlayableOutput*>(element); }

PlayableGraph::PlayableGraph(const char* name_) : name(name_ != nullptr ? name_ : "", kMemDirector)
{
    // An empty list is a head linked to itself; the loops below end by comparing an element with
    // the head's address.
    playables.MakeEmptyHead();
    outputs.MakeEmptyHead();
}

// Deletes neither playables nor outputs: DestroyContents has to run first for them.
PlayableGraph::~PlayableGraph()
{
    if (handleNode != nullptr)
        ReleaseHandleNode(HandleNodePoolKind::Graphs, handleNode);
}

PlayableGraph* PlayableGraph::Create(const char* name)
{
    PlayableGraph* graph = VORUN_NEW(PlayableGraph, kMemDirector)(name);
    GetDirectorManager().LinkStopped(*graph);
    return graph;
}

// Inserting before the first element puts the new playable at the front, so the list runs from
// newest to oldest. playableCount goes down again in the purge, not when a playable is marked
// destroyed.
void PlayableGraph::AddPlayable(Playable* playable)
{
    playables.GetNext()->InsertBefore(*playable);
    ++playableCount;
    playable->graph = this;
}

void PlayableGraph::AddOutput(PlayableOutput* output) { outputs.GetNext()->InsertBefore(*output); }

HPlayableGraph PlayableGraph::GetHandle()
{
    HandleNode* node = TakeHandleNode(HandleNodePoolKind::Graphs, handleNode, this);
    return {node, static_cast<uint32_t>(node->version)};
}

bool PlayableGraph::Connect(Playable* source, Playable* target, int32_t sourcePort, int32_t targetPort)
{
    if (target == nullptr)
        return true;
    // With a null source only the target's input is set.
    if (source != nullptr)
    {
        if (!source->ConnectOutput(target, sourcePort))
            return false;
        // Turns -1 into the last output port, so that the input records a real index and the undo
        // below can name it: with three outputs after the call, the port is 2.
        if (sourcePort == -1)
            sourcePort = source->GetOutputCount() - 1;
    }
    if (target->ConnectInput(source, targetPort, sourcePort))
        return true;
    // The output side is already linked; without this undo the source would keep a port to a
    // target that does not list it.
    if (source != nullptr)
        source->DisconnectOutput(sourcePort);
    return false;
}

void PlayableGraph::Disconnect(Playable* playable, int32_t inputIndex)
{
    if (playable == nullptr)
        return;
    if (inputIndex < 0 || inputIndex >= playable->GetInputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", inputIndex).c_str());
        return;
    }
    // A copy, since the source and port are still needed after DisconnectInput has changed the
    // entry.
    const PlayableInput input = playable->GetInput(inputIndex);
    playable->DisconnectInput(inputIndex);
    if (input.source != nullptr && input.sourceOutputPort != -1)
        input.source->DisconnectOutput(input.sourceOutputPort);
}

void PlayableGraph::DisconnectAllInputs(Playable* playable)
{
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
        if (playable->GetInput(i).source != nullptr)
            Disconnect(playable, i);
}

void PlayableGraph::DisconnectAllOutputs(Playable* playable)
{
    for (int32_t port = 0; port < playable->GetOutputCount(); ++port)
    {
        Playable* target = playable->GetOutput(port);
        if (target == nullptr)
            continue;
        for (int32_t j = 0; j < target->GetInputCount(); ++j)
        {
            if (target->GetInput(j).source == playable)
            {
                Disconnect(target, j);
                break;
            }
        }
    }
}

bool PlayableGraph::AllPlayablesEvaluateInJob() const
{
    for (ListElement* element = playables.GetNext(); element != &playables; element = element->GetNext())
        if (!PlayableOfElement(element)->CanEvaluateInJob())
            return false;
    return true;
}

void PlayableGraph::Play()
{
    if (HasFlag(kGraphPlaying))
        return;
    // Only takes the flag away: once it is cleared, Play does not check the playables again.
    if (HasFlag(kGraphJobEvaluable))
        SetFlag(kGraphJobEvaluable, AllPlayablesEvaluateInJob());
    // A manual graph is marked as playing but gets no play command.
    if (timeUpdateMode != kTimeUpdateManual)
        QueueGraphCommand(this, kGraphCommandPlay);
    SetFlag(kGraphPlaying, true);
}

void PlayableGraph::Stop()
{
    if (!HasFlag(kGraphPlaying))
        return;
    QueueGraphCommand(this, kGraphCommandStop);
    SetFlag(kGraphPlaying, false);
}

void PlayableGraph::SetTimeUpdateMode(int32_t mode)
{
    if (mode == kTimeUpdateManual)
        QueueGraphCommand(this, kGraphCommandStop);
    timeUpdateMode = mode;
}

void PlayableGraph::SetUpdatePhase(int32_t phase)
{
    if (!HasFlag(kGraphPlaying))
        updatePhase = phase;
}

void PlayableGraph::RefreshJobEvaluable()
{
    if (HasFlag(kGraphPlaying))
        QueueGraphCommand(this, kGraphCommandRefresh);
}

void PlayableGraph::DisallowJobEvaluation()
{
    // The flag is tested before it is cleared, so a second call queues no further command.
    if (HasFlag(kGraphPlaying) && HasFlag(kGraphJobEvaluable))
        QueueGraphCommand(this, kGraphCommandClear);
    SetFlag(kGraphJobEvaluable, false);
}

void PlayableGraph::DestroyPlayable(HPlayable handle)
{
    Playable* playable = handle.Resolve();
    if (playable == nullptr)
        return;
    DisconnectAllInputs(playable);
    DisconnectAllOutputs(playable);
    playable->SetFlag(kPlayableDestroyed, true);
    destroyedPlayables.push_back(handle);
}

void PlayableGraph::DestroySubgraphWalk(Playable& playable)
{
    for (int32_t i = 0; i < playable.GetInputCount(); ++i)
    {
        Playable* source = playable.GetInput(i).source;
        if (source != nullptr && !source->HasFlag(kPlayableDestroyed))
            DestroySubgraphWalk(*source);
    }
    // Sources go first, because DestroyPlayable cuts this playable's inputs and the walk could no
    // longer reach them. A source that also feeds a playable outside the subgraph is destroyed as
    // well.
    DestroyPlayable(playable.GetHandle());
}

void PlayableGraph::DestroySubgraph(HPlayable handle)
{
    Playable* playable = handle.Resolve();
    if (playable == nullptr || playable->HasFlag(kPlayableDestroyed))
        return;
    DisconnectAllOutputs(playable);
    DestroySubgraphWalk(*playable);
}

void PlayableGraph::PurgeDestroyedPlayables()
{
    for (ListElement* element = outputs.GetNext(); element != &outputs; element = element->GetNext())
    {
        PlayableOutput* output = OutputOfElement(element);
        if (output->GetSourcePlayable() == nullptr)
            output->SetSourcePlayable(nullptr);
    }
    dynamic_array<HPlayable> purged(kMemTempAlloc);
    // Takes the list over first: a handle added while Destroy runs goes into the emptied member
    // and waits for the next purge, instead of growing the array under this loop.
    purged.swap(destroyedPlayables);
    for (const HPlayable& handle : purged)
    {
        Playable* playable = handle.Resolve();
        if (playable == nullptr)
            continue;
        playable->Destroy();
        playable->RemoveFromList();
        --playableCount;
        VORUN_DELETE(playable, kMemDirector);
    }
}

void PlayableGraph::DestroyContents()
{
    for (ListElement* element = playables.GetNext(); element != &playables; element = element->GetNext())
    {
        Playable* playable = PlayableOfElement(element);
        // Marked playables are already listed. The list can be walked here because DestroyPlayable
        // leaves the element linked until the purge.
        if (!playable->HasFlag(kPlayableDestroyed))
            DestroyPlayable(playable->GetHandle());
    }
    PurgeDestroyedPlayables();
    // Outputs go last, since the purge above still walks them.
    while (outputs.GetNext() != &outputs)
    {
        PlayableOutput* output = OutputOfElement(outputs.GetNext());
        output->OnDestroy();
        output->RemoveFromList();
        VORUN_DELETE(output, kMemDirector);
    }
}
