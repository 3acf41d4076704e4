/*
 * Hands out event nodes built in place in blocks of one static pool; the call that drops a node's
 * last reference destroys it and returns its block to that pool.
 */
#include "Runtime/BaseClasses/ObjectEvent.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Utilities/StaticObjectSlot.h"

#include <new>

namespace
{
class EventNodePool : public MemoryPool
{
  public:
    EventNodePool() : MemoryPool(kMemManager, false, "EventManager", 32, 4096, 16) {}
};

StaticObjectSlot<EventNodePool> g_EventNodePool(kMemManager, 16);

struct EventNodePoolSetup
{
    EventNodePoolSetup()
    {
        g_EventNodePool.Setup("BaseObject", "EventManager", StaticObjectSlotBase::kCreateAtStartup, 0);
    }
} g_EventNodePoolSetup;
} // namespace

ObjectEventNode* AllocateObjectEventNode()
{
    void* block = g_EventNodePool->Allocate(sizeof(ObjectEventNode));
    return block ? new (block) ObjectEventNode() : nullptr;
}

void ReleaseObjectEventNode(ObjectEventNode* node)
{
    // fetch_sub returns the count before the subtraction: 1 means this was the last reference,
    // while 2 leaves the node to its other holder.
    if (node->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    node->~ObjectEventNode();
    g_EventNodePool->Deallocate(node);
}
