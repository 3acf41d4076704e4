/*
 * Hands out the nodes behind handles and takes them back, through one lock-free stack per kind. A
 * node keeps its version while it is pooled, which is what makes old handles fail when another
 * object gets the node.
 */
#include "Runtime/Director/Core/HandleNodePool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicStack.h"

namespace
{
constexpr int kInitialPlayableNodes = 128;

HandleNode* NewNode(int32_t version)
{
    HandleNode* node = VORUN_NEW(HandleNode, kMemDirector);
    node->version = version;
    node->target = nullptr;
    return node;
}

struct HandleNodePools
{
    AtomicStack stacks[3];

    HandleNodePools()
    {
        // Only the playable stack is filled ahead; the other two allocate on demand.
        for (int i = 0; i < kInitialPlayableNodes; ++i)
            stacks[0].Push(&NewNode(11)->link);
    }
};

AtomicStack& PoolStack(HandleNodePoolKind kind)
{
    static HandleNodePools* pools = VORUN_NEW(HandleNodePools, kMemDirector)();
    return pools->stacks[static_cast<int>(kind)];
}

HandleNode* NodeOfLink(AtomicNode* link) { return reinterpret_cast<HandleNode*>(link); }
} // namespace

// NodeOfLink casts a link to its node, which needs the link at offset 0.
static_assert(offsetof(HandleNode, link) == 0);

HandleNode* AcquireHandleNode(HandleNodePoolKind kind)
{
    if (AtomicNode* link = PoolStack(kind).Pop())
        return NodeOfLink(link);
    return NewNode(10);
}

void ReleaseHandleNode(HandleNodePoolKind kind, HandleNode* node)
{
    // Target and version change before the push, because another thread may pop the node right
    // after it.
    node->target = nullptr;
    ++node->version;
    PoolStack(kind).Push(&node->link);
}

void FreeHandleNodePools()
{
    for (HandleNodePoolKind kind :
         {HandleNodePoolKind::Playables, HandleNodePoolKind::Graphs, HandleNodePoolKind::Outputs})
    {
        AtomicNode* link = PoolStack(kind).PopAll();
        while (link != nullptr)
        {
            // Read before the delete, which frees the link with its node.
            AtomicNode* next = link->next.load(std::memory_order_acquire);
            HandleNode* node = NodeOfLink(link);
            VORUN_DELETE(node, kMemDirector);
            link = next;
        }
    }
}

HandleNode* TakeHandleNode(HandleNodePoolKind kind, HandleNode*& slot, void* object)
{
    if (slot == nullptr)
        slot = AcquireHandleNode(kind);
    slot->target = object;
    return slot;
}
