#pragma once
// Graph commands wait on a lock-free stack until the director applies them on the main thread;
// job threads may queue them too (the clear command of a job evaluation that met a playable
// unfit for jobs).
#include "Runtime/Threads/AtomicNode.h"

#include <cstdint>

class PlayableGraph;

enum GraphCommandKind : int32_t
{
    kGraphCommandPlay = 0,
    kGraphCommandStop = 1,
    kGraphCommandDestroy = 2,
    kGraphCommandRefresh = 3,
    kGraphCommandClear = 4,
};

struct GraphCommand
{
    AtomicNode link;
    PlayableGraph* graph;
    GraphCommandKind kind;
};

// Any thread.
void QueueGraphCommand(PlayableGraph* graph, GraphCommandKind kind);
// Takes every queued command, newest first, as a chain of GraphCommand links; null when none.
// The caller frees each with FreeGraphCommand. Main thread.
GraphCommand* TakeGraphCommands();
GraphCommand* NextGraphCommand(const GraphCommand* command);
void FreeGraphCommand(GraphCommand* command);
