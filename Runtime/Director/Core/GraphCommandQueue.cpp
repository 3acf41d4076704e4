/*
 * Passes graph commands from any thread to the main thread as allocated nodes on one lock-free
 * stack; whoever takes the chain owns its nodes.
 */
#include "Runtime/Director/Core/GraphCommandQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicStack.h"

#include <cstddef>

namespace
{
AtomicStack& CommandStack()
{
    static AtomicStack* stack = VORUN_NEW(AtomicStack, kMemDirector)();
    return *stack;
}
} // namespace

// The casts between a link and its command need the link at offset 0.
static_assert(offsetof(GraphCommand, link) == 0);

void QueueGraphCommand(PlayableGraph* graph, GraphCommandKind kind)
{
    GraphCommand* command = VORUN_NEW(GraphCommand, kMemTempJobAlloc)();
    command->graph = graph;
    command->kind = kind;
    CommandStack().Push(&command->link);
}

GraphCommand* TakeGraphCommands() { return reinterpret_cast<GraphCommand*>(CommandStack().PopAll()); }

// Call it before freeing the command, which holds the link.
GraphCommand* NextGraphCommand(const GraphCommand* command)
{
    return reinterpret_cast<GraphCommand*>(command->link.next.load(std::memory_order_acquire));
}

void FreeGraphCommand(GraphCommand* command) { VORUN_DELETE(command, kMemTempJobAlloc); }
