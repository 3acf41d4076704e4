/*
 * Checks owner lookup from the server's and the client's side, and the arithmetic at the edges of
 * the id space.
 */
#include "Runtime/LegacyNetworking/NetworkViewIDAllocator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
NetworkViewID Allocated(uint32_t id) { return NetworkViewID{0, id, 0}; }

TEST(NetworkViewIDAllocator, TheServerTellsOwnersFromTheBatchesItHandedOut)
{
    NetworkViewIDAllocator server;
    EXPECT_EQ(server.GetBatchSize(), 50u);
    EXPECT_EQ(server.GetMinimumFreeIDs(), 100u);
    EXPECT_EQ(server.GetOwnPlayerID(), -1);
    server.Reset(50, 100, 0, 0);
    // Two players take two batches each, in turn.
    const int32_t players[] = {1, 2, 1, 2};
    // Indices count up from 0 in the order of the calls, whoever asks.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(server.AllocateBatch(players[i]), i);
    struct Case
    {
        NetworkViewID id;
        int32_t owner;
    };
    // With 50 ids to a batch, 149 falls in batch 2, the second of player 1, and 200 in batch 4,
    // which was not handed out.
    const Case cases[] = {
        {Allocated(0), 1},
        {Allocated(49), 1},
        {Allocated(50), 2},
        {Allocated(149), 1},
        {Allocated(199), 2},
        {Allocated(200), -1}, // past the last batch
        {Allocated(4000000000u), -1},
        {NetworkViewID{3, 7, 1}, 0}, // scene ids are the server's
    };
    for (const Case& c : cases)
        EXPECT_EQ(server.FindOwner(c.id), c.owner) << c.id.ToString().c_str();
    // Handing out batches must not fill this list, since FindOwner switches to the client's rule
    // once it holds something.
    EXPECT_TRUE(server.GetOwnBatches().empty());
}

TEST(NetworkViewIDAllocator, AClientOwnsItsBatchesAndAttributesTheRestToTheServer)
{
    NetworkViewIDAllocator client;
    // Set to a value other than 0 so that the clearing in Reset shows.
    client.m_OutstandingRequests = 3;
    client.Reset(20, 100, 7, 4);
    EXPECT_EQ(client.m_OutstandingRequests, 0);
    ASSERT_TRUE(client.FeedBatch(2));
    ASSERT_TRUE(client.FeedBatch(5));
    // Batch 2 of size 20 starts at 2 * 20 = 40, batch 5 at 100.
    EXPECT_EQ(client.GetFreeRanges(), (std::vector<NetworkViewIDAllocator::FreeRange>{{40, 20}, {100, 20}}));
    struct Case
    {
        uint32_t id;
        int32_t owner;
    };
    // 59 and 60 lie on either side of the end of batch 2: the first is the client's (4), the
    // second the server's (7).
    const Case cases[] = {{40, 4}, {59, 4}, {60, 7}, {100, 4}, {119, 4}, {0, 7}, {1000, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(client.FindOwner(Allocated(c.id)), c.owner) << c.id;
    // The scene flag is looked at before the batch.
    EXPECT_EQ(client.FindOwner(NetworkViewID{0, 45, 1}), 7) << "a scene id inside an own batch";
}

TEST(NetworkViewIDAllocator, BatchSizeZeroAndBatchesBeyondTheIdSpace)
{
    NetworkViewIDAllocator allocator;
    allocator.Reset(0, 100, 0, 0);
    EXPECT_EQ(allocator.AllocateBatch(3), 0u);
    EXPECT_EQ(allocator.FindOwner(Allocated(12345)), 3) << "every id is in batch 0";

    allocator.Reset(50, 100, 0, 2);
    // Batch 85899344 ends at id 4294967249; the next one would pass 4294967295 and wrap.
    EXPECT_TRUE(allocator.FeedBatch(85899344));
    EXPECT_FALSE(allocator.FeedBatch(85899345));
    EXPECT_FALSE(allocator.FeedBatch(0xFFFFFFFFu));
    // The refused batches left neither an index nor a free range behind.
    EXPECT_EQ(allocator.GetOwnBatches(), (std::vector<uint32_t>{85899344}));
    EXPECT_EQ(allocator.GetFreeRanges(), (std::vector<NetworkViewIDAllocator::FreeRange>{{4294967200u, 50}}));
}
} // namespace
