/*
 * Checks the queue first on one thread, for emptiness, order and which node comes back, and then
 * under contention from several producers and consumers. Who frees a node follows from the dummy
 * scheme: tests delete the nodes that Dequeue returned, while the fixture's TearDown frees the
 * queue with whichever node is its dummy at that point. In the threaded run nodes circulate
 * between a shared stack and the queue, which makes addresses recur quickly.
 */
#include "Runtime/Threads/AtomicQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace
{
// Nodes that may end up as a queue's dummy are freed by the queue, so they come from its label.
AtomicQueueNode* NewNode(uintptr_t payload = 0)
{
    void* storage = VORUN_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueueNode), alignof(AtomicQueueNode));
    AtomicQueueNode* node = new (storage) AtomicQueueNode();
    node->SetData(0, reinterpret_cast<void*>(payload));
    return node;
}

void DeleteNode(AtomicQueueNode* node)
{
    node->~AtomicQueueNode();
    VORUN_FREE(kMemThread, node);
}

uintptr_t PayloadOf(const AtomicQueueNode* node) { return reinterpret_cast<uintptr_t>(node->GetData(0)); }

// Gives each test a new queue under the same label that NewNode uses, so the queue can free a
// test's node as its last dummy.
class AtomicQueueTest : public testing::Test
{
  protected:
    void SetUp() override { queue = CreateAtomicQueue(kMemThread); }
    void TearDown() override { DestroyAtomicQueue(queue); }
    AtomicQueue* queue = nullptr;
};
} // namespace

TEST_F(AtomicQueueTest, CreatedEmpty)
{
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);
    EXPECT_EQ(queue->GetLabel(), MemLabelId(kMemThread));
}

TEST_F(AtomicQueueTest, PayloadsComeOutInOrderOnOtherNodes)
{
    AtomicQueueNode* a = NewNode(0xA);
    AtomicQueueNode* b = NewNode(0xB);
    // Fills the other two words as well, to show that all three travel with the element.
    a->SetData(1, a);
    a->SetData(2, b);
    AtomicQueueNode* const originalDummy = queue->GetDummy();
    queue->Enqueue(a);
    queue->Enqueue(b);
    EXPECT_FALSE(queue->IsEmpty());

    AtomicQueueNode* first = queue->Dequeue();
    ASSERT_NE(first, nullptr);
    // The list was dummy, a, b. The first dequeue hands back the original dummy with a's payload,
    // and a becomes the dummy.
    EXPECT_EQ(first, originalDummy);
    EXPECT_EQ(PayloadOf(first), 0xAu);
    EXPECT_EQ(first->GetData(1), a);
    EXPECT_EQ(first->GetData(2), b);
    EXPECT_EQ(queue->GetDummy(), a);

    // Now a itself comes back, but with b's payload, 0xB, written over its own.
    AtomicQueueNode* second = queue->Dequeue();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, a);
    EXPECT_EQ(PayloadOf(second), 0xBu);
    EXPECT_EQ(queue->Dequeue(), nullptr);
    EXPECT_TRUE(queue->IsEmpty());

    // b is the dummy now and goes with the queue.
    DeleteNode(first);
    DeleteNode(second);
}

TEST_F(AtomicQueueTest, EnqueueAllAppendsTheChainInOrder)
{
    AtomicQueueNode* nodes[4];
    for (uintptr_t i = 0; i < 4; ++i)
        nodes[i] = NewNode(i + 1);
    queue->Enqueue(nodes[0]);
    // The caller links only the inside of the chain; EnqueueAll ends the last node itself.
    nodes[1]->next = nodes[2];
    nodes[2]->next = nodes[3];
    queue->EnqueueAll(nodes[1], nodes[3]);

    std::vector<uintptr_t> payloads;
    std::vector<AtomicQueueNode*> returned;
    while (AtomicQueueNode* node = queue->Dequeue())
    {
        payloads.push_back(PayloadOf(node));
        returned.push_back(node);
    }
    EXPECT_EQ(payloads, (std::vector<uintptr_t>{1, 2, 3, 4}));
    // The four returned nodes are the original dummy and nodes 0 to 2. Node 3 stays behind as the
    // dummy, so deleting the `nodes` array instead would free it twice and leak the original.
    for (AtomicQueueNode* node : returned)
        DeleteNode(node);
}

namespace
{
// Producers take nodes from a small shared pool and consumers put every dequeued node back, so
// nodes are recycled while other dequeuers still hold stale views of them. Payload: producer
// number and sequence number.
struct QueueRun
{
    // 200,000 items pass through 32 pool nodes, so each node is reused many times over.
    static constexpr int kProducers = 4;
    static constexpr int kConsumers = 4;
    static constexpr int kItemsPerProducer = 50000;
    static constexpr int kPoolNodes = 32;

    AtomicQueue* queue;
    AtomicStack pool;
    std::atomic<int> nextProducer{0};
    std::atomic<int> consumed{0};
    // One counter per item, at producer * 50000 + sequence: item 5 of producer 2 is at 100005.
    std::vector<std::atomic<uint8_t>> seen = std::vector<std::atomic<uint8_t>>(kProducers * kItemsPerProducer);
    std::atomic<int> orderViolations{0};
};

void* ProduceItems(void* userData)
{
    QueueRun& run = *static_cast<QueueRun*>(userData);
    // Hands out the numbers 0 to 3, one for each producer thread.
    const uintptr_t producer = uintptr_t(run.nextProducer.fetch_add(1));
    for (uintptr_t sequence = 0; sequence < QueueRun::kItemsPerProducer; ++sequence)
    {
        AtomicQueueNode* node;
        // An empty pool means the nodes are queued or in other threads' hands, so the producer
        // spins until a consumer returns one.
        while (!(node = static_cast<AtomicQueueNode*>(run.pool.Pop())))
        {
        }
        node->SetData(0, reinterpret_cast<void*>(producer));
        node->SetData(1, reinterpret_cast<void*>(sequence));
        // The third word is derived from the other two, so a payload mixed from different items is
        // likely to show.
        node->SetData(2, reinterpret_cast<void*>(producer ^ sequence));
        run.queue->Enqueue(node);
    }
    return nullptr;
}

void* ConsumeItems(void* userData)
{
    QueueRun& run = *static_cast<QueueRun*>(userData);
    const int total = QueueRun::kProducers * QueueRun::kItemsPerProducer;
    // Kept per consumer: one consumer sees just some of a producer's items, but those must still
    // come in rising order. Starting at -1 lets sequence 0 pass.
    int64_t lastSequence[QueueRun::kProducers];
    for (int64_t& last : lastSequence)
        last = -1;
    while (run.consumed.load(std::memory_order_acquire) < total)
    {
        AtomicQueueNode* node = run.queue->Dequeue();
        // Null can also mean that a link is still being stored, so only the shared count ends the
        // loop.
        if (!node)
            continue;
        const uintptr_t producer = reinterpret_cast<uintptr_t>(node->GetData(0));
        const uintptr_t sequence = reinterpret_cast<uintptr_t>(node->GetData(1));
        const uintptr_t check = reinterpret_cast<uintptr_t>(node->GetData(2));
        // The payload is read out before this push, since a producer may take the node and
        // overwrite its words right after it.
        run.pool.Push(node);
        // The range checks come first because `producer` is used as an index in the last
        // condition.
        if (producer >= QueueRun::kProducers || sequence >= QueueRun::kItemsPerProducer ||
            check != (producer ^ sequence) || int64_t(sequence) <= lastSequence[producer])
            run.orderViolations.fetch_add(1);
        else
        {
            lastSequence[producer] = int64_t(sequence);
            run.seen[producer * QueueRun::kItemsPerProducer + sequence].fetch_add(1);
        }
        // Bad items count too, so a violation shows up as a failed expectation and not as a loop
        // that never ends. Counting after the push means that all nodes are back in the pool once
        // the total is reached.
        run.consumed.fetch_add(1, std::memory_order_acq_rel);
    }
    return nullptr;
}
} // namespace

TEST_F(AtomicQueueTest, FourProducersAndFourConsumersKeepEveryItemAndItsOrder)
{
    QueueRun run;
    run.queue = queue;
    for (int i = 0; i < QueueRun::kPoolNodes; ++i)
        run.pool.Push(NewNode());

    Thread producers[QueueRun::kProducers];
    Thread consumers[QueueRun::kConsumers];
    // Consumers start first, so they also poll a queue that is still empty.
    for (Thread& thread : consumers)
        ASSERT_TRUE(thread.Run(ConsumeItems, &run));
    for (Thread& thread : producers)
        ASSERT_TRUE(thread.Run(ProduceItems, &run));
    for (Thread& thread : producers)
        thread.WaitForExit();
    for (Thread& thread : consumers)
        thread.WaitForExit();

    EXPECT_EQ(run.orderViolations.load(), 0);
    int missing = 0;
    // Any count other than 1 is wrong: 0 is a lost item, 2 a duplicated one.
    for (const std::atomic<uint8_t>& count : run.seen)
        missing += count.load() != 1;
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(queue->IsEmpty());

    // One node of the pool plus the original dummy: exactly one stays in the queue as its dummy.
    int pooled = 0;
    while (AtomicQueueNode* node = static_cast<AtomicQueueNode*>(run.pool.Pop()))
    {
        DeleteNode(node);
        ++pooled;
    }
    // 32 pool nodes and the original dummy make 33; with one left in the queue, 32 must come back,
    // though not necessarily the same 32.
    EXPECT_EQ(pooled, QueueRun::kPoolNodes);
}
