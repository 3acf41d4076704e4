/*
 * Checks the stack on one thread for order, chains and tag changes, then under contention from
 * several threads. The fixture gives each test its own stack, while the nodes belong to the test
 * bodies; the stack only links them. In the concurrent tests the threads share one run structure,
 * and the totals are read after the threads have been joined. Node ids and counters then show
 * whether a node was lost or handed out twice.
 */
#include "Runtime/Threads/AtomicStack.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace
{
// Derives from the stack's node type so that a popped pointer can be cast back with static_cast.
// That cast is valid only while nothing but CountedNode objects is pushed.
struct CountedNode : AtomicNode
{
    int id = 0;
    // A plain int is enough: only the thread that has popped the node touches it, until the node
    // is pushed back.
    int rounds = 0;
};

class AtomicStackTest : public testing::Test
{
  protected:
    void SetUp() override { stack = CreateAtomicStack(); }
    // Destroying the stack does not visit its nodes, so a node still linked when the test body
    // ends is not read here.
    void TearDown() override { DestroyAtomicStack(stack); }
    AtomicStack* stack = nullptr;
};
} // namespace

TEST_F(AtomicStackTest, CreatedEmptyAndAligned)
{
    // The 128-bit compare-exchange on the head needs an operand aligned to 16 bytes.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stack) % 16, 0u);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_EQ(stack->PopAll(), nullptr);
}

TEST_F(AtomicStackTest, PopsInReverseOrderOfPushes)
{
    CountedNode nodes[3];
    for (CountedNode& node : nodes)
        stack->Push(&node);
    EXPECT_EQ(stack->Pop(), &nodes[2]);
    EXPECT_EQ(stack->Pop(), &nodes[1]);
    EXPECT_EQ(stack->Pop(), &nodes[0]);
    EXPECT_EQ(stack->Pop(), nullptr);
}

TEST_F(AtomicStackTest, PushAllKeepsTheChainAndPopAllTakesEverything)
{
    CountedNode bottom;
    CountedNode chain[3];
    // The last node's link is left unset, because PushAll overwrites it with the old top, here
    // &bottom.
    chain[0].next = &chain[1];
    chain[1].next = &chain[2];
    stack->Push(&bottom);
    stack->PushAll(&chain[0], &chain[2]);

    AtomicNode* all = stack->PopAll();
    EXPECT_TRUE(stack->IsEmpty());
    std::vector<AtomicNode*> order;
    // The walk ends after bottom, whose link became null when it was pushed onto the empty stack.
    for (AtomicNode* node = all; node; node = node->next.load())
        order.push_back(node);
    EXPECT_EQ(order, (std::vector<AtomicNode*>{&chain[0], &chain[1], &chain[2], &bottom}));
}

TEST_F(AtomicStackTest, EveryChangeMovesTheTag)
{
    CountedNode node;
    // A new stack has tag 0, so the four readings are 0, 1, 2 and 3.
    const uint64_t start = stack->GetTag();
    stack->Push(&node);
    const uint64_t afterPush = stack->GetTag();
    ASSERT_EQ(stack->Pop(), &node);
    const uint64_t afterPop = stack->GetTag();
    stack->Push(&node);
    const uint64_t afterPushAgain = stack->GetTag();
    EXPECT_NE(afterPush, start);
    EXPECT_NE(afterPop, afterPush);
    EXPECT_NE(afterPushAgain, afterPop);
    // The same top node as after the first push, but not the same state.
    EXPECT_NE(afterPushAgain, afterPush);
}

namespace
{
// Threads pop nodes and push them back until each node has made kRounds trips, so nodes are
// taken and returned while other threads hold stale views of the top: the tag must catch that.
struct RecyclingRun
{
    static constexpr int kNodeCount = 64;
    static constexpr int kRounds = 4000;
    AtomicStack* stack;
    // Nodes that have made their last trip; the threads stop when this reaches kNodeCount.
    std::atomic<int> finishedNodes{0};
    std::atomic<int64_t> pops{0};
};

// Each of the threads runs this loop on the same run. A node taken for the 4,000th time is kept
// out of the stack, so the stack drains as nodes finish.
void* RecycleNodes(void* userData)
{
    RecyclingRun& run = *static_cast<RecyclingRun*>(userData);
    int64_t pops = 0;
    while (run.finishedNodes.load(std::memory_order_acquire) < RecyclingRun::kNodeCount)
    {
        CountedNode* node = static_cast<CountedNode*>(run.stack->Pop());
        // Empty does not mean finished: other threads may hold the remaining nodes and be about to
        // push them back.
        if (!node)
            continue;
        ++pops;
        if (++node->rounds < RecyclingRun::kRounds)
            run.stack->Push(node);
        else
            run.finishedNodes.fetch_add(1, std::memory_order_acq_rel);
    }
    // Added once per thread, which keeps this shared counter out of the contended loop.
    run.pops.fetch_add(pops);
    return nullptr;
}
} // namespace

TEST_F(AtomicStackTest, ConcurrentPopAndPushLosesAndDuplicatesNothing)
{
    std::vector<CountedNode> nodes(RecyclingRun::kNodeCount);
    for (int i = 0; i < RecyclingRun::kNodeCount; ++i)
    {
        nodes[i].id = i;
        stack->Push(&nodes[i]);
    }
    RecyclingRun run;
    run.stack = stack;
    Thread threads[4];
    for (Thread& thread : threads)
        ASSERT_TRUE(thread.Run(RecycleNodes, &run));
    for (Thread& thread : threads)
        thread.WaitForExit();

    EXPECT_TRUE(stack->IsEmpty());
    // 64 nodes with 4,000 trips each make 256,000 successful pops. A node that was simply lost
    // would keep finishedNodes below 64, and the threads would never end.
    EXPECT_EQ(run.pops.load(), int64_t(RecyclingRun::kNodeCount) * RecyclingRun::kRounds);
    for (const CountedNode& node : nodes)
        EXPECT_EQ(node.rounds, RecyclingRun::kRounds) << "node " << node.id;
}

namespace
{
// Shared by four producers and four consumers; 4 * 20,000 nodes make 80,000 deliveries.
struct ProducerConsumerRun
{
    static constexpr int kProducers = 4;
    static constexpr int kNodesPerProducer = 20000;
    AtomicStack* stack;
    // The vector must not grow during the run, since the stack links the addresses of its
    // elements.
    std::vector<CountedNode>* nodes;
    std::atomic<int> nextProducer{0};
    std::atomic<int> consumed{0};
    // One counter per node id, sized once because atomics can be neither copied nor moved.
    std::vector<std::atomic<int>> seen = std::vector<std::atomic<int>>(kProducers * kNodesPerProducer);
};

void* ProduceNodes(void* userData)
{
    ProducerConsumerRun& run = *static_cast<ProducerConsumerRun*>(userData);
    // Gives each producer thread its own number and so its own slice: producer 2 pushes nodes
    // 40,000 to 59,999.
    const int producer = run.nextProducer.fetch_add(1);
    for (int i = 0; i < ProducerConsumerRun::kNodesPerProducer; ++i)
        run.stack->Push(&(*run.nodes)[producer * ProducerConsumerRun::kNodesPerProducer + i]);
    return nullptr;
}

void* ConsumeNodes(void* userData)
{
    ProducerConsumerRun& run = *static_cast<ProducerConsumerRun*>(userData);
    const int total = ProducerConsumerRun::kProducers * ProducerConsumerRun::kNodesPerProducer;
    while (run.consumed.load(std::memory_order_acquire) < total)
    {
        if (CountedNode* node = static_cast<CountedNode*>(run.stack->Pop()))
        {
            run.seen[node->id].fetch_add(1);
            // Counts deliveries, not distinct nodes. If one were delivered twice, the total could
            // be reached early, leaving nodes on the stack or ids unseen, which the final checks
            // look for.
            run.consumed.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    return nullptr;
}
} // namespace

TEST_F(AtomicStackTest, FourProducersAndFourConsumersDeliverEveryNodeOnce)
{
    std::vector<CountedNode> nodes(ProducerConsumerRun::kProducers * ProducerConsumerRun::kNodesPerProducer);
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i].id = int(i);
    ProducerConsumerRun run;
    run.stack = stack;
    run.nodes = &nodes;
    Thread producers[ProducerConsumerRun::kProducers];
    Thread consumers[4];
    // Consumers start first, so they can meet an empty stack and then pop while producers push.
    for (Thread& thread : consumers)
        ASSERT_TRUE(thread.Run(ConsumeNodes, &run));
    for (Thread& thread : producers)
        ASSERT_TRUE(thread.Run(ProduceNodes, &run));
    for (Thread& thread : producers)
        thread.WaitForExit();
    for (Thread& thread : consumers)
        thread.WaitForExit();

    EXPECT_TRUE(stack->IsEmpty());
    int missing = 0;
    int duplicated = 0;
    for (const std::atomic<int>& count : run.seen)
    {
        missing += count.load() == 0;
        duplicated += count.load() > 1;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(duplicated, 0);
}
